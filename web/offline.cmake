# offline.cmake: writes the site's service worker, which keeps every file of the site under a cache named by their contents.
#   cmake -DSITE=DIR -DSTAGE=DIR -DTEMPLATE=service-worker.js -P offline.cmake
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names service-worker.js)
list(SORT names)
set(sums)
set(files)
foreach(name ${names})
  if(NOT IS_DIRECTORY ${SITE}/${name})
    file(SHA256 ${SITE}/${name} sum)
    string(APPEND sums "${name} ${sum}\n")
    list(APPEND files "'${name}'")
  endif()
endforeach()
string(SHA256 build "${sums}")
string(SUBSTRING ${build} 0 16 QV_BUILD)
list(JOIN files ", " QV_SITE_FILES)
# Filled in beside the site, then sent minified (Debian's esbuild).
configure_file(${TEMPLATE} ${STAGE}/service-worker.js @ONLY)
execute_process(COMMAND esbuild ${STAGE}/service-worker.js --minify --log-level=warning --outfile=${SITE}/service-worker.js
  RESULT_VARIABLE minified)
if(NOT minified EQUAL 0)
  message(FATAL_ERROR "offline.cmake: esbuild could not minify the service worker")
endif()
