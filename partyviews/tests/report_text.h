// The texts of report pages and downloads as the report tests compare them: a report table's rows,
// one of its lines, the fields of a download line, the cells of a monthly series row.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The rows of the report's table ("iLst", or the first table that `mark` begins), one per line,
// their cells (and the cells of a nested table) joined by "|", tags taken out, trailing blanks cut.
inline std::string ReportTable(const std::string& body, const std::string& mark = "<table class=\"iLst\"")
{
    const size_t start = body.find(mark);
    if (start == std::string::npos)
        return "(no table)";
    std::string rows;
    std::string row;
    std::string cell;
    int depth = 0;
    bool inCell = false;
    for (size_t at = start; at < body.size();) {
        if (body[at] != '<') {
            if (inCell)
                cell += body[at];
            ++at;
            continue;
        }
        const size_t end = body.find('>', at);
        const std::string tag = body.substr(at, end - at + 1);
        at = end + 1;
        if (tag.rfind("<table", 0) == 0) {
            ++depth;
        } else if (tag == "</table>") {
            if (--depth == 0)
                break;
        } else if (depth == 1 && tag.rfind("<td", 0) == 0) {
            inCell = true;
            cell.clear();
        } else if (tag == "</td>" && inCell) {
            while (!cell.empty() && (cell.back() == ' ' || (depth == 1 && cell.back() == '|')))
                cell.pop_back();
            if (depth > 1) {
                cell += "|";
                continue;
            }
            inCell = false;
            row += (row.empty() ? "" : "|") + cell;
        } else if (depth == 1 && tag == "</tr>") {
            rows += row + "\n";
            row.clear();
        }
    }
    return rows;
}
// The line of `table` that begins with `start` ("(absent)" when none).
inline std::string TableLine(const std::string& table, const std::string& start)
{
    for (size_t at = 0; at < table.size();) {
        const size_t end = table.find('\n', at);
        if (table.compare(at, start.size(), start) == 0)
            return table.substr(at, end - at);
        at = end + 1;
    }
    return "(absent)";
}
// The fields of a line of a download (each field is followed by ";").
inline std::vector<std::string> DownloadFields(const std::string& line)
{
    std::vector<std::string> fields;
    for (size_t at = 0; at < line.size();) {
        const size_t end = line.find("\";", at);
        if (line[at] != '"' || end == std::string::npos)
            return {"(malformed) " + line};
        fields.push_back(line.substr(at + 1, end - at - 1));
        at = end + 2;
    }
    return fields;
}
// The twelve month cells and the total of a series row, each after a "|": the months given, "&nbsp;"
// in the others.
inline std::string MonthCells(const std::vector<std::pair<int, std::string>>& months, const std::string& total)
{
    std::string cells;
    for (int month = 1; month <= 12; ++month) {
        std::string cell = "&nbsp;";
        for (const auto& given : months)
            if (given.first == month)
                cell = given.second;
        cells += "|" + cell;
    }
    return cells + "|" + total;
}
