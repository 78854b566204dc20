// Where the utility library looks for a procedure's documentation: a folder
// named in the settings file, holding one document per procedure named by
// its documentation file name and one of the known extensions.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velt1::nuv40 {

inline constexpr std::string_view kDocumentationSection = "Documentation";
inline constexpr std::string_view kDocumentationFolderKey = "Folder";

// In the order they are tried.
inline constexpr std::array<std::string_view, 8> kDocumentExtensions = {
    ".pdf", ".html", ".htm", ".txt", ".odt", ".doc", ".docx", ".rtf"};

// Whether a documentation file name can only name a file inside the folder:
// not empty, without "/" and without "..".
bool isDocumentName(std::string_view name);

// The first regular file `folder`/`name` with a known extension, in their
// order; nullopt when there is none or the name is not a document name.
std::optional<std::string> findDocument(std::string_view folder, std::string_view name);

}  // namespace velt1::nuv40
