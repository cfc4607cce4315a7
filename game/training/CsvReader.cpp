/*
 * Splits text into records in one pass, tracking whether the position is inside quotes, just past
 * a closing quote or in plain text. Characters collect in the last field of the open record, which
 * a line break outside quotes or the end of the text closes. Faults are noted with their line and
 * reading goes on.
 */
#include "game/training/CsvReader.h"

namespace {

bool IsBlank(const CsvRecord& record) {
    return record.fields.size() == 1 && record.fields[0].empty();
}

}  // namespace

CsvDocument ReadCsv(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    CsvDocument doc;
    CsvRecord record{1, {std::string()}};
    int line = 1;
    bool quoted = false;       // inside a quoted field
    bool afterQuote = false;   // a quoted field has closed; only ',' or an end of line may follow
    bool fieldQuoted = false;  // the current field began with a quote
    int quoteLine = 0;

    auto endRecord = [&] {
        // A line holding only "" is also one empty field, but its quotes make it a record, not a
        // blank line.
        if (!IsBlank(record) || fieldQuoted) doc.records.push_back(std::move(record));
        record = CsvRecord{line, {std::string()}};
        afterQuote = false;
        fieldQuoted = false;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineBreak = c == '\n' || c == '\r';
        // CRLF counts as one break: i jumps to the \n and the loop steps past it.
        const std::size_t breakEnd =
            (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? i + 1 : i;

        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    record.fields.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                    afterQuote = true;
                }
            } else if (lineBreak) {
                record.fields.back() += '\n';
                i = breakEnd;
                ++line;
            } else {
                record.fields.back() += c;
            }
            continue;
        }

        if (c == ',') {
            record.fields.emplace_back();
            afterQuote = false;
            fieldQuoted = false;
        } else if (lineBreak) {
            i = breakEnd;
            ++line;
            endRecord();
        } else if (afterQuote) {
            // "ab"cd,e gives the fields ab and e, with one fault.
            doc.faults.push_back({line, "unexpected text after a closing quote"});
            // Skip to the end of the field so one stray character is one fault.
            while (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != '\n' &&
                   text[i + 1] != '\r')
                ++i;
        } else if (c == '"' && record.fields.back().empty() && !fieldQuoted) {
            quoted = true;
            fieldQuoted = true;
            quoteLine = line;
        } else {
            record.fields.back() += c;
        }
    }

    // An open quote takes in the rest of the text, so the fault names the line where the quote
    // began.
    if (quoted) doc.faults.push_back({quoteLine, "quoted field is never closed"});
    // Closes a last line that has no line break; after a final break the record is blank and is
    // dropped.
    endRecord();
    return doc;
}
