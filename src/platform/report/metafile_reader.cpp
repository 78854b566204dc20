/*
 * Loads a whole metafile into memory and walks its records from the end of the header to the EOF
 * record, collecting texts and fonts and counting images. The readers work on pointers into that
 * buffer, so what they keep is copied out as UTF-8 strings.
 */
#include "platform/report/metafile_reader.h"

#include <uemf.h>
#include <uwmf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/report/latin1.h"

namespace velt1::report {
namespace {

std::optional<std::string> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void readText(const char* record, MetafileContents& out) {
  U_POINT16 at{};
  int16_t length = 0;
  uint16_t options = 0;
  const char* text = nullptr;
  const int16_t* dx = nullptr;
  U_RECT16 rect{};
  // The getter returns 0 for a record it cannot read, which is then left out. The text is not
  // terminated, so its length comes from the record.
  if (U_WMREXTTEXTOUT_get(record, &at, &length, &options, &text, &dx, &rect) == 0) return;
  out.texts.push_back(
      {at.x, at.y, fromLatin1(std::string(text, static_cast<std::size_t>(length)))});
}

void readFont(const char* record, MetafileContents& out) {
  const char* font = nullptr;
  if (U_WMRCREATEFONTINDIRECT_get(record, &font) == 0 || font == nullptr) return;
  U_FONT f;
  // Copied out because a record in the buffer need not be aligned for the struct.
  std::memcpy(&f, font, sizeof f);
  const char* face = font + offsetof(U_FONT, FaceName);
  // A name that fills all 32 bytes has no terminator, so the search stops there. Face and charset
  // are pushed together, so equal indexes belong to the same font.
  out.faces.push_back(fromLatin1(std::string(face, strnlen(face, 32))));
  out.charsets.push_back(f.CharSet);
}

}  // namespace

std::optional<MetafileContents> readMetafile(const std::string& path) {
  const auto bytes = fileBytes(path);
  if (!bytes || bytes->size() < U_SIZE_WMRPLACEABLE + U_SIZE_WMRHEADER) return std::nullopt;
  const char* contents = bytes->data();
  const char* limit = contents + bytes->size();
  U_WMRPLACEABLE placeable{};
  U_WMRHEADER header{};
  const int headerSize = wmfheader_get(contents, limit, &placeable, &header);
  if (headerSize <= 0 || placeable.Key != 0x9AC6CDD7) return std::nullopt;
  MetafileContents out;
  // Divided by unitsPerInch this gives inches: 8500 at 1000 units is 8.5.
  out.width = placeable.Dst.right - placeable.Dst.left;
  out.height = placeable.Dst.bottom - placeable.Dst.top;
  out.unitsPerInch = placeable.Inch;
  for (const char* record = contents + headerSize; record < limit;) {
    const std::size_t size = U_WMRRECSAFE_get(record, limit);
    // Size 0 marks a damaged record or one that runs past the limit. The whole read then fails,
    // and no partial contents are returned.
    if (size == 0) return std::nullopt;
    // Read as unsigned so that type codes above 127 do not turn negative and miss the comparisons.
    const int type = static_cast<unsigned char>(record[offsetof(U_METARECORD, iType)]);
    if (type == U_WMR_EOF) break;
    if (type == U_WMR_EXTTEXTOUT)
      readText(record, out);
    else if (type == U_WMR_CREATEFONTINDIRECT)
      readFont(record, out);
    else if (type == U_WMR_STRETCHDIB)
      ++out.images;
    record += size;
  }
  return out;
}

}  // namespace velt1::report
