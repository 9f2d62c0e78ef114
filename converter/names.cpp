/*
 * Takes names apart and joins them as text, without asking the file system. DirectoryPart makes
 * the split that the path functions share, so a dot in a directory name is not taken for an
 * extension.
 */
#include "names.h"

std::string CutName(std::string_view name) { return std::string(name.substr(0, kMaxNameLength)); }

std::string StripAtFirstDot(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

std::string_view DirectoryPart(std::string_view name) {
    size_t slash = name.rfind('/');
    // The slash stays with the directory, so the two parts joined give the name again.
    return slash == std::string_view::npos ? std::string_view{} : name.substr(0, slash + 1);
}

std::string_view FileNamePart(std::string_view name) { return name.substr(DirectoryPart(name).size()); }

std::string MendLabel(std::string_view stem) {
    std::string label;
    // An empty stem becomes "_" and 8ball becomes _8ball.
    if (stem.empty() || (stem[0] >= '0' && stem[0] <= '9')) label += '_';
    for (char c : stem) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        label += keep ? c : '_';
    }
    if (label.size() > kMaxLabelStem) label.resize(kMaxLabelStem);
    return label;
}

std::string LabelFor(std::string_view inputName) { return MendLabel(StripAtFirstDot(FileNamePart(inputName))); }

std::string OutputNameFor(std::string_view inputName, std::string_view extension) {
    return std::string(DirectoryPart(inputName)) + StripAtFirstDot(FileNamePart(inputName)) + std::string(extension);
}

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
    std::string_view file = FileNamePart(path);
    size_t dot = file.rfind('.');
    // A dot in first place marks a hidden file, not an extension: .tiles gains the new one at its
    // end. For gfx.d/out.c, 6 + 3 characters are kept.
    size_t keep = dot == std::string_view::npos || dot == 0 ? path.size() : DirectoryPart(path).size() + dot;
    return std::string(path.substr(0, keep)) + std::string(extension);
}
