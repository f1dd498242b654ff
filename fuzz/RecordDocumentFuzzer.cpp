#include "Check.h"
#include "ExpectedLines.h"
#include "InputFile.h"
#include "recorder/RecordDocument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Each input is read as a record document, and some again behind a long first line that makes
// the reader refill its buffer inside the input, where a line or a CR LF may be cut in two.
// Every read gives one sample per line and a record whose eight sequences are of equal length,
// and the second the same samples as the first.
namespace {

// What the input stream reads at a time.
constexpr size_t refillSize = 64 * 1024;

// FNV-1a.
uint64_t hashOf(std::string_view text)
{
    uint64_t hash = 14695981039346656037u;
    for (const char c : text) {
        hash = (hash ^ uint8_t(c)) * 1099511628211u;
    }
    return hash;
}

// Where in the input the refill falls: half the time right after a CR, where a CR LF must not
// become two line ends.
size_t cutIn(std::string_view text, uint64_t choice)
{
    const size_t limit = std::min(text.size() + 1, refillSize);
    std::vector<size_t> afterCr;
    for (size_t i = 0; i + 1 < limit; ++i) {
        if (text[i] == '\r') {
            afterCr.push_back(i + 1);
        }
    }
    if (choice % 2 == 0 && !afterCr.empty()) {
        return afterCr[choice / 2 % afterCr.size()];
    }
    return size_t(choice / 2 % limit);
}

Record loaded(InputFile& file, std::initializer_list<std::string_view> parts)
{
    file.hold(parts);
    // The load replaces what the record held.
    Record record;
    record.append({1, 2, true, true, true, true, true, 3});
    RecordDocument::load(file.path(), record);
    check(record.hasEqualLengths(), "the record's eight sequences are of equal length");
    return record;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static InputFile file;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Record plain = loaded(file, {text});
    check(plain.size() == qsizetype(ExpectedLines::of(text).size()), "one sample per line");

    // Reading 64 KiB more costs fifty times the plain read, and an input that takes it once
    // would be kept and mutated, its mutants taking it as well. So a hash of the whole input
    // chooses one input in 64, and where its refill falls.
    const uint64_t hash = hashOf(text);
    if (hash % 64 != 0) {
        return 0;
    }
    const size_t cut = cutIn(text, hash / 64);
    const std::string padding = std::string(refillSize - cut - 1, 'P') + '\n';
    const Record shifted = loaded(file, {padding, text});
    check(shifted.size() == plain.size() + 1, "a line more for the padding line");
    for (qsizetype i = 0; i < plain.size(); ++i) {
        check(shifted.at(i + 1) == plain.at(i), "the same samples wherever the refill falls");
    }
    return 0;
}
