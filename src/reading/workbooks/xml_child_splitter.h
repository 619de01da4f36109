#pragma once

#include "reading/workbooks/xlsx_limits.h"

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
// entity definitions are how XML bombs start. So are documents beyond the limits
// of xlsx_limits.h: a piece of markup, one child or its elements, the nesting.
//
// Every child is handed over exactly once, in document order; the text between
// two children of one batch comes with them, the text between batches does not.
class XmlChildSplitter {
public:
    // Receives the bytes of one or more complete children (with the text between
    // them); returning false stops the splitting.
    using BatchSink = std::function<bool(const char* data, size_t size)>;

    // A batch is handed over once its children reach `batchSize` bytes (and at
    // the container's end); tests choose small sizes to reach every boundary.
    XmlChildSplitter(const char* containerName, BatchSink sink,
                     size_t batchSize = xlsx::kBatchSize);

    // False (see ErrorText) on bad markup, a limit passed, or when the sink stopped.
    bool Feed(const char* data, size_t size);
    // Hands over the last batch. False when the document ended inside markup.
    bool Finish();

    bool SawContainer() const { return sawContainer_; }
    const QString& ErrorText() const { return error_; }
    // The failure was a limit passed, not damaged markup.
    bool LimitExceeded() const { return limitExceeded_; }

private:
    bool Scan();
    bool Tag(std::string_view tag, size_t start, size_t end);
    bool Flush();
    bool CheckChildSize(size_t end);
    bool Fail(const QString& text);
    bool FailLimit(const QString& text);

    std::string container_;
    BatchSink sink_;
    size_t batchSize_;
    std::string buffer_;
    size_t pos_ = 0;         // next unscanned byte
    bool pending_ = false;   // a child of the container has started since the last batch
    size_t batchStart_ = 0;  // first byte of the pending batch
    size_t batchEnd_ = 0;    // end of its last complete child
    size_t childStart_ = 0;  // first byte of the child being read
    std::string childName_;  // its local name
    int childElements_ = 0;  // elements in it so far, itself included
    int depth_ = 0;          // open elements
    int containerDepth_ = 0; // depth inside the container while in it, else 0
    bool sawContainer_ = false;
    bool stopped_ = false;
    bool limitExceeded_ = false;
    QString error_;
};

} // namespace ledgrin
