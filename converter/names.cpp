#include "names.h"

std::string CutName(std::string_view name) { return std::string(name.substr(0, kMaxNameLength)); }

std::string StripAtFirstDot(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

std::string_view DirectoryPart(std::string_view name) {
    size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : name.substr(0, slash + 1);
}

std::string_view FileNamePart(std::string_view name) { return name.substr(DirectoryPart(name).size()); }

std::string LabelFor(std::string_view inputName) { return StripAtFirstDot(FileNamePart(inputName)); }

std::string OutputNameFor(std::string_view inputName) {
    return std::string(DirectoryPart(inputName)) + LabelFor(inputName) + ".asm";
}
