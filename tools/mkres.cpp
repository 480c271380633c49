// mkres.cpp: turns an art text file into a packed resource file of image records.
//   mkres OUT.dat IN.txt [--count N] [--size WxH]
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One parsed sprite: pixels holds width * height palette indices row by row, since the parser
// appends body lines from top to bottom. An Image enters the result list only once its whole body
// has been accepted.
struct Image {
    int width = 0, height = 0;
    // Kept so that a wrong size found after parsing can still be reported at the sprite's own
    // header.
    int line = 0;   // of its `sprite` line
    std::vector<unsigned char> pixels;
};

// A parse error as a value: an empty optional of this means success, and the first one stops the
// run.
struct Failure {
    int line;
    std::string message;
};

// Also drops the carriage return of a CRLF file, which is opened in binary mode. Leading blanks
// stay and count as pixels.
std::string rtrim(const std::string& s)
{
    size_t end = s.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Digits only, so signs, blanks and hex are refused. The limit of nine digits keeps the value
// within a 32-bit long, so stol cannot throw.
std::optional<long> parse_number(const std::string& word)
{
    if (word.empty() || word.size() > 9) return std::nullopt;
    for (char c : word)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stol(word);
}

// A blank must not be a pixel character, because rtrim would cut it from the end of a body line
// and make the row too short.
bool legend_character(const std::string& word)
{
    return word.size() == 1 && word[0] > ' ' && word[0] < 127 && word[0] != ';';
}

// Reads the text in one pass, directive by directive; sprite() consumes its own body lines through
// the same next_line(), so line_ stays right for messages. The stream is held by reference and
// must outlive the parser.
class Parser {
public:
    explicit Parser(std::istream& in) : in_(in) {}

    std::optional<Failure> run(std::vector<Image>& images)
    {
        std::string raw;
        while (next_line(raw)) {
            std::istringstream words(raw);
            std::string keyword;
            // Blank lines and comments are skipped only between directives; inside a sprite body
            // every line counts as a row.
            if (!(words >> keyword) || keyword[0] == ';') continue;
            std::vector<std::string> args;
            for (std::string w; words >> w;) args.push_back(w);
            std::optional<Failure> f;
            if (keyword == "legend")
                f = legend(args);
            else if (keyword == "sprite")
                f = sprite(args, images);
            else
                f = Failure{line_, "unknown directive '" + keyword + "'"};
            if (f) return f;
        }
        return std::nullopt;
    }

    // After run() this is the number of the last line read, as a failed read at the end of the
    // file does not count.
    int line() const { return line_; }

private:
    bool next_line(std::string& raw)
    {
        if (!std::getline(in_, raw)) return false;
        ++line_;
        return true;
    }

    std::optional<Failure> legend(const std::vector<std::string>& args)
    {
        if (args.size() != 2) return Failure{line_, "expected 'legend C N'"};
        if (!legend_character(args[0])) return Failure{line_, "legend character must be one printable, non-blank character other than ';'"};
        auto n = parse_number(args[1]);
        if (!n || *n > 255) return Failure{line_, "legend colour must be 0..255"};
        // A later legend for the same character replaces the earlier one, but only for sprites
        // that follow: finished ones already hold colour numbers.
        colours_[static_cast<unsigned char>(args[0][0])] = static_cast<int>(*n);
        return std::nullopt;
    }

    std::optional<Failure> sprite(const std::vector<std::string>& args, std::vector<Image>& images)
    {
        // Words after the height are the label and are ignored.
        if (args.size() < 2) return Failure{line_, "expected 'sprite W H [label]'"};
        auto w = parse_number(args[0]), h = parse_number(args[1]);
        if (!w || !h || *w < 1 || *w > 320 || *h < 1 || *h > 200) return Failure{line_, "sprite size must be 1..320 x 1..200"};
        // Tighter than the two side limits together: 320 x 20 gives 6400 and passes, 320 x 21
        // gives 6720 and fails.
        if (*w * *h > 6400) return Failure{line_, "sprite has more than 6400 pixels"};
        Image img{static_cast<int>(*w), static_cast<int>(*h), line_, {}};
        for (int r = 0; r < img.height; ++r) {
            std::string raw;
            if (!next_line(raw)) return Failure{line_, "file ends inside the sprite begun on line " + std::to_string(img.line)};
            std::string body = rtrim(raw);
            if (static_cast<int>(body.size()) != img.width)
                return Failure{line_, "body line has " + std::to_string(body.size()) + " pixels, expected " + std::to_string(img.width)};
            for (char c : body) {
                // The cast keeps a byte above 127 from becoming a negative index where char is
                // signed.
                int colour = colours_[static_cast<unsigned char>(c)];
                if (colour < 0) return Failure{line_, std::string("pixel character '") + c + "' has no legend"};
                img.pixels.push_back(static_cast<unsigned char>(colour));
            }
        }
        images.push_back(std::move(img));
        return std::nullopt;
    }

    std::istream& in_;
    int line_ = 0;
    // -1 marks a character without a legend, since 0 is a valid colour.
    std::array<int, 256> colours_ = filled_legends();

    static std::array<int, 256> filled_legends()
    {
        std::array<int, 256> a{};
        a.fill(-1);
        return a;
    }
};

// The unpacked record stream: height, width (LE16 each), then the pixels.
std::vector<unsigned char> records(const std::vector<Image>& images)
{
    std::vector<unsigned char> out;
    for (const Image& img : images) {
        // Height goes first, low byte before high. A width of 320 is written as 64, 1, because 320
        // = 1 * 256 + 64.
        out.push_back(static_cast<unsigned char>(img.height & 0xFF));
        out.push_back(static_cast<unsigned char>(img.height >> 8));
        out.push_back(static_cast<unsigned char>(img.width & 0xFF));
        out.push_back(static_cast<unsigned char>(img.width >> 8));
        out.insert(out.end(), img.pixels.begin(), img.pixels.end());
    }
    return out;
}

// Run-length packing: after the three header bytes come pairs of count and value. Runs are found
// over the whole stream, so one may cross from a record's header into its pixels or into the next
// record. With no data, only the header is written.
std::vector<unsigned char> pack(const std::vector<unsigned char>& data)
{
    std::vector<unsigned char> out{'Q', 'V', 'X'};
    for (size_t i = 0; i < data.size();) {
        // The count must fit one byte and is at least 1, so the loop always advances. 300 equal
        // bytes become two pairs, with counts 255 and 45.
        size_t run = 1;
        while (i + run < data.size() && run < 255 && data[i + run] == data[i]) ++run;
        out.push_back(static_cast<unsigned char>(run));
        out.push_back(data[i]);
        i += run;
    }
    return out;
}

int usage()
{
    std::fputs("usage: mkres OUT.dat IN.txt [--count N] [--size WxH]\n", stderr);
    return 2;
}

int fail(const std::string& file, int line, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return usage();
    const std::string out_name = argv[1], in_name = argv[2];
    std::optional<long> want_count;
    std::optional<std::pair<long, long>> want_size;
    for (int i = 3; i < argc; ++i) {
        std::string opt = argv[i];
        // Each option needs a value; given twice, the last one holds.
        if (i + 1 >= argc) return usage();
        std::string val = argv[++i];
        if (opt == "--count") {
            want_count = parse_number(val);
            if (!want_count) return usage();
        } else if (opt == "--size") {
            size_t x = val.find('x');
            // "32x24" splits into 32 and 24. Without an x there is no height, and in "3x4x5" the
            // rest "4x5" is no number, so both end in the usage text.
            auto w = parse_number(val.substr(0, x)), h = x == std::string::npos ? std::nullopt : parse_number(val.substr(x + 1));
            if (!w || !h) return usage();
            want_size = std::make_pair(*w, *h);
        } else {
            return usage();
        }
    }

    std::ifstream in(in_name, std::ios::binary);
    if (!in) return fail(in_name, 0, "cannot open");
    std::vector<Image> images;
    Parser parser(in);
    if (auto f = parser.run(images)) return fail(in_name, f->line, f->message);

    if (want_size)
        for (const Image& img : images)
            if (img.width != want_size->first || img.height != want_size->second)
                return fail(in_name, img.line,
                            "sprite is " + std::to_string(img.width) + "x" + std::to_string(img.height) + ", expected " +
                                std::to_string(want_size->first) + "x" + std::to_string(want_size->second));
    // Being optional, a count of 0 is a real demand for a file without sprites, unlike no count at
    // all.
    if (want_count && static_cast<long>(images.size()) != *want_count)
        return fail(in_name, parser.line(),
                    "file has " + std::to_string(images.size()) + " sprites, expected " + std::to_string(*want_count));

    // Reached only after all checks on the input, so a faulty art file leaves the existing output
    // untouched.
    std::vector<unsigned char> bytes = pack(records(images));
    const std::string temp = out_name + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return fail(out_name, 0, "cannot create");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that it runs even after a short write; it also flushes the buffer, so
    // a full disk may show up only here.
    ok = std::fclose(f) == 0 && ok;
    // Written beside the target and renamed, so a failed run never leaves a half file behind.
    if (!ok || std::rename(temp.c_str(), out_name.c_str()) != 0) {
        std::remove(temp.c_str());
        return fail(out_name, 0, "cannot write");
    }
    return 0;
}
