# kill_running.sh: sourced by the scripts that start programs in the background, to stop them safely.

# Signals those of the given background jobs that still run: the shell reaps a job that ended, and
# its pid may already be another program's (a parallel test's, say).
kill_running() {
    local running p
    running=" $(jobs -pr | tr '\n' ' ') "
    for p; do [ -n "$p" ] && [[ $running == *" $p "* ]] && kill "$p" 2>/dev/null; done
    return 0
}
