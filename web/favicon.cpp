// favicon.cpp: the site's icons and web app manifest: one tile drawn as the board draws it, as a 32 x 32 favicon and as the app's PNG icons.
//   qv_favicon SITE_DIR TILES.dat
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/crc32.h"
#include "platform/platform.h"
#include "res/assets.h"
#include "res/sprites.h"
#include "view/board_render.h"

namespace {

constexpr int FAVICON = 32;
constexpr int TILE = 35;              // a flower, bright on the tab strip
constexpr int COL = 1, ROW = 1;       // a grid place whose tile lies clear of the screen's edges
constexpr int SIDE = 4;               // the board draws each tile's side this far down and to the left
constexpr int AREA_W = 20 + SIDE, AREA_H = 23 + SIDE;
constexpr int BACKGROUND = 1;         // the colour behind every screen of the game: the app's theme

using Bytes = std::vector<uint8_t>;
using Picture = std::vector<int>;    // palette index per pixel, -1 clear

void put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put32_big(Bytes& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

std::array<uint8_t, 4> rgba(int p)
{
    const auto& c = platform::default_palette[p < 0 ? 0 : p];
    return {platform::palette_8bit(c[0]), platform::palette_8bit(c[1]), platform::palette_8bit(c[2]),
            static_cast<uint8_t>(p < 0 ? 0 : 255)};
}

// The tile, its side included, with what the board leaves black made clear.
Picture tile_picture()
{
    std::memset(platform::frame_buffer, 0, sizeof platform::frame_buffer);   // colour 0 is in none of the tile art
    qv::draw_tile(COL, ROW, 0, TILE);
    const qv::ScreenPos p = qv::tile_screen_pos(COL, ROW, 0);
    Picture tile(AREA_W * AREA_H);
    for (int y = 0; y < AREA_H; ++y)
        for (int x = 0; x < AREA_W; ++x) {
            const int v = platform::frame_buffer[(p.y + y) * platform::SCREEN_WIDTH + p.x - SIDE + x];
            tile[static_cast<size_t>(y * AREA_W + x)] = v == 0 ? -1 : v;
        }
    return tile;
}

// A square picture of `size` with the tile in its middle, each of its pixels `scale` wide and high.
Picture centred(const Picture& tile, int size, int scale, int background)
{
    Picture out(static_cast<size_t>(size * size), background);
    const int ox = (size - AREA_W * scale) / 2, oy = (size - AREA_H * scale) / 2;
    for (int y = 0; y < AREA_H * scale; ++y)
        for (int x = 0; x < AREA_W * scale; ++x) {
            const int v = tile[static_cast<size_t>(y / scale * AREA_W + x / scale)];
            if (v >= 0) out[static_cast<size_t>((oy + y) * size + ox + x)] = v;
        }
    return out;
}

// An icon file of one 32-bit image: directory, bitmap header, rows bottom-up in B, G, R, A, then the mask.
Bytes icon_file(const Picture& picture)
{
    constexpr uint32_t MASK_BYTES = FAVICON * FAVICON / 8, IMAGE_BYTES = 40 + FAVICON * FAVICON * 4 + MASK_BYTES;
    Bytes out;
    put16(out, 0), put16(out, 1), put16(out, 1);
    out.push_back(FAVICON), out.push_back(FAVICON), out.push_back(0), out.push_back(0);
    put16(out, 1), put16(out, 32), put32(out, IMAGE_BYTES), put32(out, 22);
    put32(out, 40), put32(out, FAVICON), put32(out, FAVICON * 2), put16(out, 1), put16(out, 32);
    for (int i = 0; i < 6; ++i) put32(out, 0);
    for (int y = FAVICON - 1; y >= 0; --y)
        for (int x = 0; x < FAVICON; ++x) {
            const auto c = rgba(picture[static_cast<size_t>(y * FAVICON + x)]);
            out.insert(out.end(), {c[2], c[1], c[0], c[3]});
        }
    for (int y = FAVICON - 1; y >= 0; --y)
        for (int byte = 0; byte < FAVICON / 8; ++byte) {
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b)
                if (picture[static_cast<size_t>(y * FAVICON + byte * 8 + b)] < 0) bits |= static_cast<uint8_t>(0x80 >> b);
            out.push_back(bits);
        }
    return out;
}

// ---- PNG ------------------------------------------------------------------------------------------

// Bits into bytes, the lowest bit first, as deflate packs them.
struct BitWriter {
    Bytes out;
    uint32_t bits = 0;
    int count = 0;
    void put(uint32_t value, int n)
    {
        bits |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // Huffman codes go in from their top bit.
    void code(uint32_t value, int n)
    {
        uint32_t r = 0;
        for (int i = 0; i < n; ++i) r |= ((value >> i) & 1) << (n - 1 - i);
        put(r, n);
    }
    void flush()
    {
        if (count > 0) out.push_back(static_cast<uint8_t>(bits));
        bits = 0, count = 0;
    }
};

constexpr std::array<int, 29> LENGTH_BASE = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> LENGTH_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};

void literal_or_length(BitWriter& w, int symbol)   // the fixed Huffman code of deflate
{
    if (symbol < 144) w.code(0x30 + static_cast<uint32_t>(symbol), 8);
    else if (symbol < 256) w.code(0x190 + static_cast<uint32_t>(symbol - 144), 9);
    else if (symbol < 280) w.code(static_cast<uint32_t>(symbol - 256), 7);
    else w.code(0xC0 + static_cast<uint32_t>(symbol - 280), 8);
}

void distance(BitWriter& w, int d)
{
    int code = 0, base = 1;
    for (; code < 29; ++code) {
        const int extra = code < 4 ? 0 : code / 2 - 1, next = base + (1 << extra);
        if (d < next) {
            w.code(static_cast<uint32_t>(code), 5);
            w.put(static_cast<uint32_t>(d - base), extra);
            return;
        }
        base = next;
    }
}

// A zlib stream of one fixed-Huffman block; it copies from one pixel back and from one row back,
// which is what a tile scaled up and laid on a plain ground repeats.
Bytes zlib_stream(const Bytes& data, int pixel, int row)
{
    BitWriter w;
    w.put(0x78, 8), w.put(0x01, 8);
    w.put(1, 1), w.put(1, 2);   // the last block, fixed codes
    for (size_t i = 0; i < data.size();) {
        int best = 0, from = 0;
        for (int d : {pixel, row}) {
            if (static_cast<size_t>(d) > i) continue;
            int n = 0;
            while (n < 258 && i + static_cast<size_t>(n) < data.size() && data[i + static_cast<size_t>(n)] == data[i + static_cast<size_t>(n) - static_cast<size_t>(d)]) ++n;
            if (n > best) best = n, from = d;
        }
        if (best < 3) {
            literal_or_length(w, data[i++]);
            continue;
        }
        int code = 28;
        while (LENGTH_BASE[static_cast<size_t>(code)] > best) --code;
        literal_or_length(w, 257 + code);
        w.put(static_cast<uint32_t>(best - LENGTH_BASE[static_cast<size_t>(code)]), LENGTH_EXTRA[static_cast<size_t>(code)]);
        distance(w, from);
        i += static_cast<size_t>(best);
    }
    literal_or_length(w, 256);
    w.flush();
    uint32_t a = 1, b = 0;
    for (uint8_t c : data) a = (a + c) % 65521, b = (b + a) % 65521;
    put32_big(w.out, b << 16 | a);
    return w.out;
}

void chunk(Bytes& png, const char* type, const Bytes& body)
{
    put32_big(png, static_cast<uint32_t>(body.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    put32_big(png, qv::crc32(png.data() + start, png.size() - start));
}

Bytes png_file(const Picture& picture, int size)
{
    Bytes rows;
    for (int y = 0; y < size; ++y) {
        rows.push_back(0);   // no filter
        for (int x = 0; x < size; ++x) {
            const auto c = rgba(picture[static_cast<size_t>(y * size + x)]);
            rows.insert(rows.end(), c.begin(), c.end());
        }
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32_big(header, static_cast<uint32_t>(size)), put32_big(header, static_cast<uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});   // 8-bit RGBA
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", zlib_stream(rows, 4, size * 4 + 1));
    chunk(png, "IEND", {});
    return png;
}

// ---- The site's files -------------------------------------------------------------------------------

bool write_file(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(path.c_str());
        std::fprintf(stderr, "qv_favicon: cannot write '%s'\n", path.c_str());
    }
    return ok;
}

struct AppIcon {
    const char* name;
    int size;
    bool maskable;   // the platform may cut it to any shape: a full ground, the tile within the middle 80 %
};
constexpr std::array<AppIcon, 3> APP_ICONS{{
    {"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true}}};

std::string manifest(const std::string& theme)
{
    std::string icons;
    for (const AppIcon& i : APP_ICONS) {
        const std::string size = std::to_string(i.size);
        icons += std::string(icons.empty() ? "" : ",\n") + "    {\"src\": \"" + i.name + "\", \"sizes\": \"" + size + "x" +
                 size + "\", \"type\": \"image/png\", \"purpose\": \"" + (i.maskable ? "maskable" : "any") + "\"}";
    }
    return "{\n  \"name\": \"Quorvane\",\n  \"short_name\": \"Quorvane\",\n"
           "  \"description\": \"A tile-matching solitaire: clear the board pair by pair.\",\n"
           "  \"start_url\": \"./\",\n  \"scope\": \"./\",\n  \"display\": \"standalone\",\n"
           "  \"orientation\": \"any\",\n  \"theme_color\": \"" + theme + "\",\n  \"background_color\": \"" + theme +
           "\",\n  \"icons\": [\n" + icons + "\n  ]\n}\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: qv_favicon SITE_DIR TILES.dat\n", stderr);
        return 2;
    }
    qv::SpriteSet tiles = qv::unpack_sprite_set(argv[2]);
    if (!tiles || qv::sprite_set_size(tiles) <= TILE) {
        std::fprintf(stderr, "qv_favicon: cannot read the tiles of '%s'\n", argv[2]);
        return 1;
    }
    qv::tile_sprites = tiles;
    const Picture tile = tile_picture();
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = write_file(dir + "favicon.ico", icon_file(centred(tile, FAVICON, 1, -1)));
    for (const AppIcon& i : APP_ICONS) {
        // The largest whole scale that fits: within 90 % of the side, or a maskable icon's safe circle.
        int scale = 1;
        auto fits = [&](int s) {
            const int w = AREA_W * s, h = AREA_H * s;
            return i.maskable ? 25 * (w * w + h * h) <= 16 * i.size * i.size : 10 * h <= 9 * i.size;
        };
        while (fits(scale + 1)) ++scale;
        ok = write_file(dir + i.name, png_file(centred(tile, i.size, scale, i.maskable ? BACKGROUND : -1), i.size)) && ok;
    }
    char theme[8];
    const auto c = rgba(BACKGROUND);
    std::snprintf(theme, sizeof theme, "#%02x%02x%02x", c[0], c[1], c[2]);
    const std::string text = manifest(theme);
    ok = write_file(dir + "quorvane.webmanifest", Bytes(text.begin(), text.end())) && ok;
    return ok ? 0 : 1;
}
