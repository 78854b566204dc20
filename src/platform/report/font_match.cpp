/*
 * Asks fontconfig for the family that serves a requested face and remembers each answer in a
 * process-wide map guarded by one mutex.
 */
#include "platform/report/font_match.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

#include "platform/core/text.h"

namespace velt1::report {
namespace {

constexpr const char* kLastResort = "Sans";

std::string matchFamily(const std::string& face) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return kLastResort;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  // Both substitutions must run before FcFontMatch: they apply the configured aliases and fill in
  // the defaults the match relies on.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string family = kLastResort;
  FcChar8* name = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
      name != nullptr && *name != 0) {
    // The name points into the match, so it is copied before the pattern is destroyed.
    family = reinterpret_cast<const char*>(name);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return family;
}

struct FaceCache {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> families;
};

FaceCache& cache() {
  static FaceCache instance;
  return instance;
}

}  // namespace

std::string installedFace(std::string_view face) {
  const std::string key = trim(face);
  FaceCache& c = cache();
  // The lock is held through the match as well, so a face is looked up once even when two threads
  // ask for it together.
  std::lock_guard lock(c.mutex);
  if (auto found = c.families.find(key); found != c.families.end()) return found->second;
  std::string family = key.empty() ? matchFamily(kLastResort) : matchFamily(key);
  c.families.emplace(key, family);
  return family;
}

bool isFaceInstalled(std::string_view face) {
  // Case and outer blanks do not count. An empty face is never installed, since installedFace
  // always answers with a name.
  return upper(installedFace(face)) == upper(trim(face));
}

}  // namespace velt1::report
