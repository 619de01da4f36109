#pragma once

#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace ledgrin {

// Cuts a large XML document, fed in pieces, into batches of the complete child
// elements of one container element (the <row> elements of <sheetData>, the <si>
// elements of <sst>), so each batch can be parsed on its own as an XML fragment and
// memory stays bounded by the batch size, not by the document.
//
// It only finds where markup starts and ends (tags with quoted attributes,
// comments, CDATA, processing instructions); the batches' content is left to a
// real XML parser. Element names match by local name, so "x:row" is a row.
// A document type declaration is refused: workbook parts never carry one, and
// entity definitions are how XML bombs start.
class XmlChildSplitter {
public:
    // Receives the bytes of one or more complete children (with the text between
    // them); returning false stops the splitting.
    using BatchSink = std::function<bool(const char* data, size_t size)>;

    static constexpr size_t kBatchSize = 1024 * 1024;
    static constexpr size_t kMaxTagSize = 16 * 1024 * 1024;

    XmlChildSplitter(const char* containerName, BatchSink sink);

    // False (see ErrorText) on bad markup, or when the sink stopped.
    bool Feed(const char* data, size_t size);
    // Hands over the last batch. False when the document ended inside markup.
    bool Finish();

    bool SawContainer() const { return sawContainer_; }
    const QString& ErrorText() const { return error_; }

private:
    bool Scan();
    bool Tag(std::string_view tag, size_t start, size_t end);
    bool Flush();
    bool Fail(const QString& text);

    std::string container_;
    BatchSink sink_;
    std::string buffer_;
    size_t pos_ = 0;         // next unscanned byte
    bool pending_ = false;   // a child of the container has started since the last batch
    size_t batchStart_ = 0;  // first byte of the pending batch
    size_t batchEnd_ = 0;    // end of its last complete child
    int depth_ = 0;          // open elements
    int containerDepth_ = 0; // depth inside the container while in it, else 0
    bool sawContainer_ = false;
    bool stopped_ = false;
    QString error_;
};

} // namespace ledgrin
