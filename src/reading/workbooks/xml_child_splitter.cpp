/*
 * Scan finds where markup starts and ends in the buffered bytes, Tag tracks element depth and
 * child boundaries, and Flush hands complete children of the container to the sink. Feed appends
 * each piece, scans as far as complete markup allows, then erases the bytes before the pending
 * batch (or before the next unscanned byte when no batch is pending), shifting every stored offset
 * by the same amount. Limits are checked both as tags complete and after each piece, so a child
 * that grows without closing fails before the whole document is buffered. Finish only checks that
 * everything was consumed and closed.
 */
#include "reading/workbooks/xml_child_splitter.h"

#include <algorithm>

namespace ledgrin {

namespace {

// Strips a namespace prefix at the first colon: "x:row" gives "row", and a name without a colon is
// returned whole.
std::string_view LocalName(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// Whole mebibytes, rounded down by the integer division: 1.5 MiB prints as "1 MiB".
QString Mebibytes(size_t bytes) {
    return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
}

// The length of the tag at the start of `rest` up to and including its '>', or 0
// when it is not complete yet. A '>' inside a quoted attribute value does not end it.
size_t TagLength(std::string_view rest) {
    // The loop starts at 1 because rest[0] is the '<'. quote holds the open quote character, so a
    // '"' inside a '...' value does not close it.
    char quote = 0;
    for (size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return 0;
}

} // namespace

XmlChildSplitter::XmlChildSplitter(const char* containerName, BatchSink sink, size_t batchSize)
    : container_(containerName), sink_(std::move(sink)), batchSize_(batchSize) {}

bool XmlChildSplitter::Fail(const QString& text) {
    error_ = text;
    stopped_ = true;
    return false;
}

bool XmlChildSplitter::FailLimit(const QString& text) {
    limitExceeded_ = true;
    return Fail(text);
}

bool XmlChildSplitter::Feed(const char* data, size_t size) {
    if (stopped_)
        return false;
    buffer_.append(data, size);
    // Checking after the scan covers a child, or a gap after a batch, that keeps growing while no
    // tag completes, which the checks inside Tag would never see.
    if (!Scan() || !CheckChildSize(buffer_.size()))
        return false;
    // Drop the bytes no batch needs any more.
    const size_t drop = pending_ ? batchStart_ : pos_;
    if (drop > 0) {
        buffer_.erase(0, drop);
        pos_ -= drop;
        if (pending_) {
            batchStart_ -= drop;
            batchEnd_ -= drop;
            // Clamped at zero so that an offset lying before the dropped bytes cannot wrap around.
            childStart_ -= std::min(childStart_, drop);
        }
    }
    return true;
}

bool XmlChildSplitter::CheckChildSize(size_t end) {
    // In a child means below the container's direct level, because depth_ already counts the child
    // once its start tag has been seen.
    const bool inChild = containerDepth_ > 0 && depth_ > containerDepth_;
    if (inChild && end - childStart_ > xlsx::kMaxChildSize)
        return FailLimit(
            QStringLiteral("one <%1> element is larger than %2")
                .arg(QString::fromStdString(childName_), Mebibytes(xlsx::kMaxChildSize)));
    // Between children, the bytes after the last complete child are still kept for the batch, so
    // that gap is bounded as well.
    if (!inChild && pending_ && end - batchEnd_ > xlsx::kMaxChildSize)
        return FailLimit(
            QStringLiteral("the text between two <%1> elements is larger than %2")
                .arg(QString::fromStdString(childName_), Mebibytes(xlsx::kMaxChildSize)));
    return true;
}

bool XmlChildSplitter::Flush() {
    pending_ = false;
    const size_t start = batchStart_;
    const size_t end = batchEnd_;
    // Cleared before the sink runs: the container's end may follow in the same
    // piece and must not hand the same children over again.
    batchStart_ = batchEnd_ = 0;
    if (end > start && !sink_(buffer_.data() + start, end - start)) {
        stopped_ = true;
        return false;
    }
    return true;
}

bool XmlChildSplitter::Tag(std::string_view tag, size_t start, size_t end) {
    const bool endTag = tag[1] == '/';
    const bool selfClosing = !endTag && tag[tag.size() - 2] == '/';
    const size_t nameStart = endTag ? 2 : 1;
    size_t nameEnd = nameStart;
    while (nameEnd < tag.size() && !IsNameEnd(tag[nameEnd]))
        ++nameEnd;
    const std::string_view name = LocalName(tag.substr(nameStart, nameEnd - nameStart));

    // The end tag at depth containerDepth_ is the container's own. A child's end tag arrives one
    // level deeper and only brings depth_ back down to containerDepth_.
    if (endTag) {
        if (depth_ == 0)
            return Fail(QStringLiteral("The XML markup is damaged"));
        if (depth_ == containerDepth_) {
            containerDepth_ = 0;
            if (!Flush())
                return false;
        }
        --depth_;
    } else {
        if (depth_ >= xlsx::kMaxDepth)
            return FailLimit(
                QStringLiteral("elements nest more than %1 levels deep").arg(xlsx::kMaxDepth));
        // A start tag at the container's level opens a new child. The size check runs first,
        // bounding the gap since the previous child.
        if (containerDepth_ > 0 && depth_ == containerDepth_) {
            if (!CheckChildSize(start))
                return false;
            childStart_ = start; // a child starts
            childName_ = name;
            childElements_ = 0;
            if (!pending_) {
                pending_ = true; // a batch starts with its first child
                batchStart_ = batchEnd_ = start;
            }
        }
        // Counts the child and every element nested in it; the count resets when each child
        // starts.
        if (containerDepth_ > 0 && depth_ >= containerDepth_ &&
            ++childElements_ > xlsx::kMaxChildElements)
            return FailLimit(QStringLiteral("one <%1> element holds more than %2 elements")
                                 .arg(QString::fromStdString(childName_))
                                 .arg(xlsx::kMaxChildElements));
        // Only the first element with the container's local name is used. A self-closing one is
        // recorded as seen, but it has no children to hand over.
        if (!sawContainer_ && name == container_) {
            sawContainer_ = true;
            if (!selfClosing)
                containerDepth_ = depth_ + 1;
        }
        if (!selfClosing)
            ++depth_;
    }
    // Reached after a child's end tag or after a self-closing child, since both leave depth_ at
    // the container's level. Example with batchSize_ 10: "<row/>" ends at 6, which is below 10; a
    // second one ends at 12, so bytes 0 to 12 go to the sink together.
    if (pending_ && depth_ == containerDepth_) {
        if (end - childStart_ > xlsx::kMaxChildSize)
            return FailLimit(
                QStringLiteral("one <%1> element is larger than %2")
                    .arg(QString::fromStdString(childName_), Mebibytes(xlsx::kMaxChildSize)));
        batchEnd_ = end; // a child just ended
        if (batchEnd_ - batchStart_ >= batchSize_)
            return Flush();
    }
    return true;
}

bool XmlChildSplitter::Scan() {
    for (;;) {
        const std::string_view text(buffer_);
        const size_t open = text.find('<', pos_);
        if (open == std::string_view::npos) {
            pos_ = text.size();
            return true;
        }
        pos_ = open;
        const std::string_view rest = text.substr(open);
        auto through = [&rest](std::string_view terminator) -> size_t {
            const size_t at = rest.find(terminator);
            return at == std::string_view::npos ? 0 : at + terminator.size();
        };
        size_t length = 0;
        bool tag = false;
        // Fewer than 9 bytes starting with "<!" could still become a comment, CDATA or a
        // declaration, so the scan waits; a lone '<' waits as well.
        if (rest.size() < 9 && (rest.size() < 2 || rest[1] == '!')) {
            length = 0; // too short to tell what it is yet
        } else if (rest.substr(0, 4) == "<!--") {
            length = through("-->");
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            length = through("]]>");
        } else if (rest[1] == '!') {
            return Fail(QStringLiteral("Document type declarations are not allowed"));
        } else if (rest[1] == '?') {
            length = through("?>");
        } else {
            length = TagLength(rest);
            tag = true;
        }
        // Markup that is still incomplete but already past the limit also fails, so waiting for
        // its end cannot buffer without bound.
        if (length > xlsx::kMaxMarkupSize || (length == 0 && rest.size() > xlsx::kMaxMarkupSize))
            return FailLimit(QStringLiteral("a piece of markup is larger than %1")
                                 .arg(Mebibytes(xlsx::kMaxMarkupSize)));
        if (length == 0)
            return true; // wait for more bytes
        // Comments, CDATA and processing instructions are stepped over without changing depth.
        // Text between markup is skipped by the search for '<'.
        if (tag && !Tag(rest.substr(0, length), open, open + length))
            return false;
        pos_ = open + length;
    }
}

bool XmlChildSplitter::Finish() {
    if (stopped_)
        return false;
    // Depth zero means the container's end tag, if there was one, has already flushed the last
    // batch. Bytes left after pos_ are markup that never completed.
    if (depth_ != 0 || pos_ != buffer_.size())
        return Fail(QStringLiteral("The XML document ends too early"));
    return true;
}

} // namespace ledgrin
