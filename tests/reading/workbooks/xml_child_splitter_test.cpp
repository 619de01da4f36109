// The splitter hands every child of the container over exactly once, wherever the
// pieces it is fed and the batches it makes begin and end.
#include "reading/workbooks/xml_child_splitter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace ledgrin;

namespace {

// Rows of varied size and markup, with nothing between them, so the batches put
// together are exactly this text.
std::string Rows(size_t minimumBytes, unsigned seed) {
    std::mt19937 random(seed);
    const char* cells[] = {
        "<c r=\"A1\"><v>-12.5</v></c>",
        "<c t=\"inlineStr\"><is><t>a &gt; b</t></is></c>",
        "<c a='x>y'><v><![CDATA[</row>]]></v></c>",
        "<!-- </row> --><c/>",
        "<x:c><x:v>7</x:v></x:c>",
    };
    std::string rows;
    for (int r = 1; rows.size() < minimumBytes; ++r) {
        const unsigned count = random() % 6;
        if (count == 0) {
            rows += "<row/>";
            continue;
        }
        rows += "<row r=\"" + std::to_string(r) + "\">";
        for (unsigned c = 0; c < count; ++c)
            rows += cells[random() % std::size(cells)];
        rows += std::string(random() % 3, ' ') + "</row>";
    }
    return rows;
}

std::string Sheet(const std::string& rows) {
    return "<?xml version=\"1.0\"?><worksheet><sheetViews/><sheetData>" + rows +
           "</sheetData><pageMargins/></worksheet>";
}

struct Split {
    bool ok = false;
    std::vector<std::string> batches;
    QString error;
};

// Feeds `document` in pieces of `piece` bytes (the last may be shorter), or cut
// once at `cut` when `piece` is 0.
Split SplitDocument(const std::string& document, size_t batchSize, size_t piece, size_t cut = 0) {
    Split split;
    XmlChildSplitter splitter(
        "sheetData",
        [&](const char* data, size_t size) {
            split.batches.emplace_back(data, size);
            return true;
        },
        batchSize);
    bool fed = true;
    if (piece == 0) {
        fed = splitter.Feed(document.data(), cut) &&
              splitter.Feed(document.data() + cut, document.size() - cut);
    } else {
        for (size_t at = 0; at < document.size() && fed; at += piece)
            fed = splitter.Feed(document.data() + at, std::min(piece, document.size() - at));
    }
    split.ok = fed && splitter.Finish();
    split.error = splitter.ErrorText();
    return split;
}

// Every child once, in order; each batch but the last at least `batchSize`.
void ExpectEveryRowOnce(const Split& split, const std::string& rows, size_t batchSize) {
    ASSERT_TRUE(split.ok) << split.error.toStdString();
    std::string joined;
    for (size_t i = 0; i < split.batches.size(); ++i) {
        const std::string& batch = split.batches[i];
        ASSERT_EQ(batch.compare(0, 4, "<row"), 0) << batch;
        if (i + 1 < split.batches.size()) {
            ASSERT_GE(batch.size(), batchSize) << i;
        }
        joined += batch;
    }
    ASSERT_EQ(joined.size(), rows.size());
    ASSERT_EQ(joined, rows);
}

} // namespace

TEST(XmlChildSplitter, EveryRowOnceAtEveryBatchAndPieceBoundary) {
    const std::string rows = Rows(1200, 7);
    const std::string document = Sheet(rows);
    // Every batch size up to the whole: a batch fills at every row end in turn,
    // among them the last, right before </sheetData>.
    for (size_t batchSize = 1; batchSize <= rows.size() + 1; ++batchSize) {
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}, size_t{0}}) {
            SCOPED_TRACE(testing::Message() << "batch " << batchSize << " piece " << piece);
            ExpectEveryRowOnce(SplitDocument(document, batchSize, piece, document.size()), rows,
                               batchSize);
        }
    }
    // Every single cut of the document, with the batch filled by the last row, by
    // each row, and never.
    for (size_t cut = 0; cut <= document.size(); ++cut) {
        for (size_t batchSize : {size_t{1}, rows.size(), rows.size() + 1}) {
            SCOPED_TRACE(testing::Message() << "batch " << batchSize << " cut " << cut);
            ExpectEveryRowOnce(SplitDocument(document, batchSize, 0, cut), rows, batchSize);
        }
    }
}

TEST(XmlChildSplitter, SheetsOfSeveralMebibytesComeOnce) {
    const size_t batch = xlsx::kBatchSize;
    // The last row fills the first batch and </sheetData> follows in the same
    // piece: these rows came twice.
    const std::string justOver = Rows(batch, 11);
    ASSERT_GE(justOver.size(), batch);
    ExpectEveryRowOnce(SplitDocument(Sheet(justOver), batch, Sheet(justOver).size()), justOver,
                       batch);

    const std::string rows = Rows(5 * batch + 12345, 3);
    const std::string document = Sheet(rows);
    // 64 KiB is the piece the ZIP reader hands over.
    for (size_t piece : {size_t{64 * 1024}, size_t{65537}, batch - 1, batch + 3, document.size()}) {
        SCOPED_TRACE(piece);
        ExpectEveryRowOnce(SplitDocument(document, batch, piece), rows, batch);
    }
}

TEST(XmlChildSplitter, LimitsHoldAtTheirValueAndEndJustPast) {
    const std::string open = "<worksheet><sheetData>";
    const std::string close = "</sheetData></worksheet>";
    // Exactly `size` bytes: a row with text to fill it.
    auto rowOfSize = [](size_t size) {
        const std::string head = "<row><c><v>", tail = "</v></c></row>";
        return head + std::string(size - head.size() - tail.size(), '1') + tail;
    };
    // A row of exactly `count` elements (itself included).
    auto rowOfElements = [](int count) {
        std::string row = "<row>";
        for (int i = 1; i < count; ++i)
            row += "<c/>";
        return row + "</row>";
    };
    // Elements nested `depth` deep, the outer two being worksheet and sheetData.
    auto nested = [](int depth) {
        std::string inner;
        for (int i = 2; i < depth; ++i)
            inner = "<row>" + inner + "</row>";
        return inner;
    };
    // A start tag of exactly `size` bytes.
    auto tagOfSize = [](size_t size) {
        const std::string head = "<row a=\"", tail = "\">";
        return head + std::string(size - head.size() - tail.size(), 'x') + tail + "</row>";
    };
    struct Case {
        const char* what;
        std::string rows;
        const char* error; // empty: read
    };
    const Case cases[] = {
        {"row at the size limit", rowOfSize(xlsx::kMaxChildSize), ""},
        {"row past the size limit", rowOfSize(xlsx::kMaxChildSize + 1),
         "one <row> element is larger than 16 MiB"},
        {"row at the element limit", rowOfElements(xlsx::kMaxChildElements), ""},
        {"row past the element limit", rowOfElements(xlsx::kMaxChildElements + 1),
         "one <row> element holds more than 1048576 elements"},
        {"nesting at the limit", nested(xlsx::kMaxDepth), ""},
        {"nesting past the limit", nested(xlsx::kMaxDepth + 1),
         "elements nest more than 64 levels deep"},
        {"tag at the size limit", tagOfSize(xlsx::kMaxMarkupSize), ""},
        {"tag past the size limit", tagOfSize(xlsx::kMaxMarkupSize + 1),
         "a piece of markup is larger than 1 MiB"},
        {"comment past the size limit", "<!--" + std::string(xlsx::kMaxMarkupSize, '-') + "-->",
         "a piece of markup is larger than 1 MiB"},
        {"text between rows past the size limit",
         "<row/>" + std::string(xlsx::kMaxChildSize + 1, ' ') + "<row/>",
         "the text between two <row> elements is larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string document = open + c.rows + close;
        // In the ZIP reader's pieces, and whole.
        for (size_t piece : {size_t{64 * 1024}, document.size()}) {
            SCOPED_TRACE(piece);
            const Split split = SplitDocument(document, xlsx::kBatchSize, piece);
            EXPECT_EQ(split.error.toStdString(), c.error);
            EXPECT_EQ(split.ok, *c.error == 0);
        }
    }
}
