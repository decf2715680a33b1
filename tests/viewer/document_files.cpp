#include "tests/viewer/document_files.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "viewer/line_store.h"

namespace zeph::testing {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "viewer-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    std::string file = path_ + "/" + name;
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    return file;
}

std::string numbered_lines(int count) {
    std::string text;
    for (int n = 1; n <= count; ++n) text += "Line " + std::to_string(n) + "\r\n";
    return text;
}

std::string case_name(const char* what) {
    std::string name = what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

std::vector<std::string> stored_lines() {
    std::vector<std::string> lines;
    for (int n = 1; n <= viewer_state.line_count; ++n) {
        auto id = static_cast<std::uint16_t>(n);
        lines.emplace_back(reinterpret_cast<const char*>(line_text(id)), line_length(id));
    }
    return lines;
}

}  // namespace zeph::testing
