/*
 * Writes a page as a placeable metafile through libUEMF. A Metafile object opens the track, writes
 * the header and mapping, turns each page item into records and closes with finish(). Fonts, pens
 * and brushes are created once per page under a text key and selected only on change. Any record
 * that fails clears a flag, which makes finish() fail and the caller delete the file. Writing
 * holds a process-wide lock.
 */
#include "platform/report/metafile_writer.h"

#include <fmt/format.h>
#include <uemf.h>
#include <unistd.h>
#include <uwmf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>

#include "platform/report/latin1.h"

namespace velt1::report {
namespace {

// libUEMF keeps the object count and its record table in static variables
// while a metafile is built, so only one is built at a time in the process.
std::mutex& uemfMutex() {
  static std::mutex mutex;
  return mutex;
}

// Metafile coordinates are 16-bit, so larger values stick at the limit instead of wrapping: 40000
// becomes 32767, or 32.767 inches.
int16_t c16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
U_POINT16 point(int x, int y) { return point16_set(c16(x), c16(y)); }
U_COLORREF colour(Colour c) {
  return colorref3_set(static_cast<uint8_t>(redOf(c)), static_cast<uint8_t>(greenOf(c)),
                       static_cast<uint8_t>(blueOf(c)));
}

// One metafile under construction. The caller must hold uemfMutex for its whole life and check
// ok() after construction, since the constructor reports failure only through it.
class Metafile {
 public:
  Metafile(const std::string& path, const Page& page) {
    if (wmf_start(path.c_str(), 64 * 1024, 64 * 1024, &wt_) != 0) {
      wt_ = nullptr;
      return;
    }
    if (wmf_htable_create(128, 128, &wht_) != 0) {
      wht_ = nullptr;
      ok_ = false;
      return;
    }
    // The header takes the size in inches, with 1000 units to each: a page 8500 wide is 8.5
    // inches.
    U_PAIRF size{static_cast<float>(page.width) / 1000.0F,
                 static_cast<float>(page.height) / 1000.0F};
    char* header = U_WMRHEADER_set(&size, 1000);
    if (header == nullptr || wmf_header_append(reinterpret_cast<U_METARECORD*>(header), wt_, 1)) {
      std::free(header);
      ok_ = false;
      return;
    }
    // With the window set to the page size at origin 0, item coordinates go into the records
    // unscaled, in thousandths of an inch.
    add(U_WMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    add(U_WMRSETWINDOWORG_set(point(0, 0)));
    add(U_WMRSETWINDOWEXT_set(point(page.width, page.height)));
    add(U_WMRSETBKMODE_set(U_TRANSPARENT));
  }
  // Releases the track on every path; the file is still open here when writing stopped before
  // wmf_finish.
  ~Metafile() {
    if (wt_ != nullptr) {
      if (wt_->fp != nullptr) std::fclose(wt_->fp);
      wmf_free(&wt_);
    }
    if (wht_ != nullptr) wmf_htable_free(&wht_);
  }
  Metafile(const Metafile&) = delete;
  Metafile& operator=(const Metafile&) = delete;

  bool ok() const { return wt_ != nullptr && wht_ != nullptr && ok_; }

  // Takes ownership of the record: the last argument has libUEMF free it once appended. A null
  // record, as a failed builder returns, only clears ok_, so callers can chain calls and leave the
  // check to finish().
  void add(char* record) {
    if (record == nullptr) {
      ok_ = false;
      return;
    }
    if (wmf_append(reinterpret_cast<U_METARECORD*>(record), wt_, 1) != 0) ok_ = false;
  }

  void text(const PageText& t);
  void line(const PageLine& l);
  void box(const PageBox& b);
  void image(const PageImage& i, ImageRgbCache& images);

  bool finish() {
    // Every object made by use() is deleted once, before the EOF record that must come last.
    for (auto& [key, handle] : objects_) add(wdeleteobject_set(&handle, wht_));
    add(U_WMREOF_set());
    if (!ok()) return false;
    return wmf_finish(wt_) == 0;
  }

 private:
  // Creates an object once per page and selects it when it is not selected.
  template <class Make>
  void use(const std::string& key, int slot, Make make) {
    // The key's first letter (F, P or B) keeps the three kinds apart in the one map. The slot
    // remembers what is selected, so ten texts in one font cost one create and one select record.
    auto found = objects_.find(key);
    if (found == objects_.end()) {
      uint32_t handle = 0;
      add(make(&handle));
      found = objects_.emplace(key, handle).first;
    }
    if (selected_[slot] != key) {
      add(wselectobject_set(found->second, wht_));
      selected_[slot] = key;
    }
  }
  void useFont(const Font& font);
  void usePen(int width, Colour c);
  void useBrush(std::optional<Colour> fill);

  WMFTRACK* wt_ = nullptr;
  WMFHANDLES* wht_ = nullptr;
  bool ok_ = true;
  std::map<std::string, uint32_t> objects_;
  std::string selected_[3];  // font, pen, brush
  // Text colour and alignment as last written. Both start at values no text has, so the first text
  // writes its records.
  std::optional<Colour> textColour_;
  int textAlign_ = -1;
  std::optional<Font> lastFont_;
  std::string lastFontKey_;
};

void Metafile::useFont(const Font& font) {
  // Most texts of a page share one font: its key is made once.
  if (!lastFont_ || !(*lastFont_ == font)) {
    lastFont_ = font;
    // Colour is not in the key, as it is a separate record in text(). A font that differs only in
    // colour makes the same key and reuses the object.
    lastFontKey_ = fmt::format("F{}|{}|{}", font.face, font.size, font.style);
  }
  use(lastFontKey_, 0, [&](uint32_t* handle) -> char* {
    char face[32] = {};
    const std::string latin = toLatin1(font.face);
    // Copies at most 31 bytes into a zeroed array, so a long face name is cut but still
    // terminated.
    std::strncpy(face, latin.c_str(), sizeof face - 1);
    // 8 points give 111 units. The height is passed negative, which asks for the character height
    // rather than the cell height that includes leading.
    const int height = static_cast<int>(std::lround(font.size * 1000.0 / 72.0));
    U_FONT* f =
        U_FONT_set(c16(-height), 0, 0, 0, c16(weightOf(font.style)), (font.style & kItalic) != 0,
                   (font.style & kUnderline) != 0, (font.style & kStrikeout) != 0, U_ANSI_CHARSET,
                   U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                   U_DEFAULT_PITCH | U_FF_DONTCARE, face);
    if (f == nullptr) return nullptr;
    char* record = wcreatefontindirect_set(handle, wht_, f);
    // The create record holds its own copy of the font, so the struct is freed here.
    std::free(f);
    return record;
  });
}

void Metafile::usePen(int width, Colour c) {
  // Width and colour together identify a pen, so lines and box outlines that agree in both share
  // one object.
  use(fmt::format("P{}|{}", width, c), 1, [&](uint32_t* handle) {
    return wcreatepenindirect_set(
        handle, wht_, U_PEN_set(U_PS_SOLID, static_cast<uint16_t>(std::max(width, 0)), colour(c)));
  });
}

void Metafile::useBrush(std::optional<Colour> fill) {
  // A box without fill needs a null brush selected explicitly; otherwise the rectangle would be
  // filled with the brush of an earlier box.
  use(fill ? fmt::format("B{}", *fill) : std::string("B-"), 2, [&](uint32_t* handle) {
    const U_WLOGBRUSH brush = fill ? U_WLOGBRUSH_set(U_BS_SOLID, colour(*fill), 0)
                                   : U_WLOGBRUSH_set(U_BS_NULL, colour(kWhite), 0);
    return wcreatebrushindirect_set(handle, wht_, brush);
  });
}

void Metafile::text(const PageText& t) {
  if (t.text.empty()) return;
  useFont(t.font);
  if (textColour_ != t.font.colour) {
    add(U_WMRSETTEXTCOLOR_set(colour(t.font.colour)));
    textColour_ = t.font.colour;
  }
  // The record holds an anchor point and a mode, and the program that shows the metafile measures
  // the text. A box at 1000, 2000 wide, anchors at 3000 for right and 2000 for centre.
  int align = U_TA_TOP | U_TA_LEFT;
  int x = t.box.x;
  if (t.align == Align::Right) {
    align = U_TA_TOP | U_TA_RIGHT;
    x = t.box.x + t.box.width;
  } else if (t.align == Align::Centre) {
    align = U_TA_TOP | U_TA_CENTER;
    x = t.box.x + t.box.width / 2;
  }
  if (textAlign_ != align) {
    add(U_WMRSETTEXTALIGN_set(static_cast<uint16_t>(align)));
    textAlign_ = align;
  }
  const std::string latin = toLatin1(t.text);
  const U_RECT16 none{0, 0, 0, 0};
  // The length field is a signed 16-bit number, hence the cap at 32767 bytes. It counts Latin-1
  // bytes, not those of the UTF-8 source.
  add(U_WMREXTTEXTOUT_set(point(x, t.box.y),
                          static_cast<int16_t>(std::min<std::size_t>(latin.size(), 32767)), 0,
                          latin.c_str(), nullptr, none));
}

void Metafile::line(const PageLine& l) {
  usePen(l.width, l.colour);
  // A line starts from the current position, so the move has to come directly before it.
  add(U_WMRMOVETO_set(point(l.x1, l.y1)));
  add(U_WMRLINETO_set(point(l.x2, l.y2)));
}

void Metafile::box(const PageBox& b) {
  usePen(b.penWidth, b.pen);
  useBrush(b.fill);
  // One record draws both outline and inside, with the pen and brush selected just above.
  add(U_WMRRECTANGLE_set(U_RECT16{c16(b.box.x), c16(b.box.y), c16(b.box.x + b.box.width),
                                  c16(b.box.y + b.box.height)}));
}

// A 24-bit DIB: rows bottom-up, each padded to four bytes, blue first.
void Metafile::image(const PageImage& i, ImageRgbCache& images) {
  const auto picture = images.get(i.file);
  // An unreadable image is left out and does not fail the page.
  if (!picture) return;
  const int w = picture->width, h = picture->height;
  // Rounds up to a multiple of four: 5 pixels take 15 bytes and a stride of 16. The spare bytes
  // keep the zero they were created with.
  const int stride = (w * 3 + 3) & ~3;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * h, 0);
  for (int y = 0; y < h; ++y) {
    const unsigned char* in = picture->rgb.data() + static_cast<std::size_t>(y) * w * 3;
    // The top row of the picture goes to the last row of the DIB: with h = 10, y = 0 lands in row
    // 9.
    char* out = pixels.data() + static_cast<std::size_t>(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      out[3 * x + 0] = static_cast<char>(in[3 * x + 2]);
      out[3 * x + 1] = static_cast<char>(in[3 * x + 1]);
      out[3 * x + 2] = static_cast<char>(in[3 * x + 0]);
    }
  }
  const U_BITMAPINFOHEADER header =
      bitmapinfoheader_set(w, h, 1, 24, U_BI_RGB, static_cast<uint32_t>(pixels.size()), 0, 0, 0, 0);
  PU_BITMAPINFO info = bitmapinfo_set(header, nullptr);
  if (info == nullptr) {
    ok_ = false;
    return;
  }
  // Stretches the whole picture, w by h pixels, onto the control's box.
  add(U_WMRSTRETCHDIB_set(point(i.box.x, i.box.y), point(i.box.width, i.box.height), point(0, 0),
                          point(w, h), U_DIB_RGB_COLORS, U_SRCCOPY, info,
                          static_cast<uint32_t>(pixels.size()), pixels.data()));
  std::free(info);
}

}  // namespace

bool MetafileWriter::write(const Page& page, const std::string& path) {
  // Declared before the Metafile, so the lock is released only after the destructor has freed
  // libUEMF's state.
  std::lock_guard lock(uemfMutex());
  Metafile file(path, page);
  if (!file.ok()) {
    ::unlink(path.c_str());
    return false;
  }
  for (const PageItem& item : page.items) {
    if (const auto* t = std::get_if<PageText>(&item))
      file.text(*t);
    else if (const auto* l = std::get_if<PageLine>(&item))
      file.line(*l);
    else if (const auto* b = std::get_if<PageBox>(&item))
      file.box(*b);
    else if (const auto* i = std::get_if<PageImage>(&item))
      file.image(*i, images_);
  }
  // A page that could not be completed leaves no file behind.
  if (file.finish()) return true;
  ::unlink(path.c_str());
  return false;
}

// For a single page. Several pages are better written through one MetafileWriter, whose image
// cache then reads a repeated logo once.
bool writeMetafile(const Page& page, const std::string& path) {
  MetafileWriter writer;
  return writer.write(page, path);
}

MetafilePages::MetafilePages(std::string directory, std::string stem)
    : directory_(std::move(directory)), stem_(std::move(stem)) {}

bool MetafilePages::take(const Page& page) {
  std::string path = pageFileName(directory_, stem_, page.number, ".wmf");
  // Only pages written in full enter files_, so the list names finished files in the order they
  // were taken.
  if (!writer_.write(page, path)) return false;
  files_.push_back(std::move(path));
  return true;
}

}  // namespace velt1::report
