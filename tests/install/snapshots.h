#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace install::testing {

// One screen of a ZEPH_SCREEN file: 25 rows of UTF-8 text, the cursor, the attribute rows.
struct Snapshot {
    std::vector<std::string> rows;  // rows[0] is row 1
    int x = 0, y = 0, shape = 0;
    std::vector<std::string> attrs;  // 160 hexadecimal digits a row

    // Row r (1-based) with its trailing blanks removed.
    std::string text(int r) const {
        const std::string& t = rows.at(r - 1);
        return t.substr(0, t.find_last_not_of(' ') + 1);
    }
    // The attribute byte of (column, row), as two hexadecimal digits.
    std::string attr(int col, int row) const { return attrs.at(row - 1).substr(2 * (col - 1), 2); }
    bool shows(const std::string& s) const {
        for (const auto& r : rows)
            if (r.find(s) != std::string::npos) return true;
        return false;
    }
};

inline std::vector<Snapshot> read_snapshots(const std::string& path) {
    std::ifstream in(path);
    std::vector<Snapshot> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("--- screen", 0) != 0) continue;
        Snapshot s;
        for (int i = 0; i < 25 && std::getline(in, line); ++i) s.rows.push_back(line);
        std::getline(in, line);
        std::istringstream(line.substr(7)) >> s.x >> s.y >> s.shape;
        for (int i = 0; i < 25 && std::getline(in, line); ++i) s.attrs.push_back(line);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace install::testing
