/*
 * Finds the byte ranges of the children of the first element whose local name matches the
 * container's, in XML that arrives in pieces, and hands them to the sink in batches of about
 * kBatchSize bytes. Feed appends bytes and lets Scan walk the markup from pos_. Scan hands each
 * complete tag to Tag, which tracks depth and extends the pending batch, and Flush sends the
 * batch. The buffer keeps only bytes from the pending batch's start on, so stored positions shift
 * after each Feed. Once any step fails, every later Feed and Finish returns false.
 */
#include "reading/xml_child_splitter.h"

namespace ledgrin {

namespace {

std::string_view LocalName(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsNameEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// The length of the tag at the start of `rest` up to and including its '>', or 0
// when it is not complete yet. A '>' inside a quoted attribute value does not end it.
size_t TagLength(std::string_view rest) {
    char quote = 0;
    // Starts at 1 to skip the '<'; in <c a="x>y"> the first '>' is inside quotes, so the length
    // covers the whole tag.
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

XmlChildSplitter::XmlChildSplitter(const char* containerName, BatchSink sink)
    : container_(containerName), sink_(std::move(sink)) {}

bool XmlChildSplitter::Fail(const QString& text) {
    error_ = text;
    stopped_ = true;
    return false;
}

bool XmlChildSplitter::Feed(const char* data, size_t size) {
    if (stopped_)
        return false;
    buffer_.append(data, size);
    if (!Scan())
        return false;
    // Drop the bytes no batch needs any more.
    const size_t drop = pending_ ? batchStart_ : pos_;
    if (drop > 0) {
        buffer_.erase(0, drop);
        pos_ -= drop;
        // When nothing is pending, the batch offsets are set to 0 rather than shifted, since they
        // may lie before the dropped bytes.
        batchStart_ -= pending_ ? drop : batchStart_;
        batchEnd_ -= pending_ ? drop : batchEnd_;
    }
    return true;
}

bool XmlChildSplitter::Flush() {
    pending_ = false;
    // Sends the bytes from the first child's start to the last complete child's end; pending_ is
    // cleared first so the next child begins a new batch.
    if (batchEnd_ > batchStart_ && !sink_(buffer_.data() + batchStart_, batchEnd_ - batchStart_)) {
        stopped_ = true;
        return false;
    }
    return true;
}

bool XmlChildSplitter::Tag(std::string_view tag, size_t start, size_t end) {
    // tag spans '<' through '>', so tag[1] marks an end tag and the byte before '>' marks a
    // self-closing one.
    const bool endTag = tag[1] == '/';
    const bool selfClosing = !endTag && tag[tag.size() - 2] == '/';
    const size_t nameStart = endTag ? 2 : 1;
    size_t nameEnd = nameStart;
    while (nameEnd < tag.size() && !IsNameEnd(tag[nameEnd]))
        ++nameEnd;
    const std::string_view name = LocalName(tag.substr(nameStart, nameEnd - nameStart));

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
        // Trace for <worksheet><sheetData><row/><row><c/></row></sheetData>: sheetData sets
        // containerDepth_ to 2. The first row opens the batch and, being self-closing, ends at
        // depth 2 at once. The second row's </row> brings depth back to 2 and moves batchEnd_ past
        // it. </sheetData> then flushes both rows.
        if (containerDepth_ > 0 && depth_ == containerDepth_ && !pending_) {
            pending_ = true; // a batch starts with its first child
            batchStart_ = batchEnd_ = start;
        }
        // Only the first element of that name becomes the container; a self-closing one has no
        // children, so it never yields a batch.
        if (!sawContainer_ && name == container_) {
            sawContainer_ = true;
            if (!selfClosing)
                containerDepth_ = depth_ + 1;
        }
        if (!selfClosing)
            ++depth_;
    }
    if (pending_ && depth_ == containerDepth_) {
        batchEnd_ = end; // a child just ended
        // A batch is cut only at the end of a child, so it can exceed kBatchSize by up to one
        // child.
        if (batchEnd_ - batchStart_ >= kBatchSize)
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
        // Any '<!' shorter than "<![CDATA[" could still grow into a comment or CDATA, so it waits
        // for more bytes; a lone '<' waits too.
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
        if (length == 0) {
            // Markup still unfinished after kMaxTagSize bytes is refused, so a missing terminator
            // cannot grow the buffer without end.
            if (rest.size() > kMaxTagSize)
                return Fail(QStringLiteral("The XML markup is damaged"));
            return true; // wait for more bytes
        }
        // Comments, CDATA and processing instructions are only skipped; text between markup is
        // never passed to Tag.
        if (tag && !Tag(rest.substr(0, length), open, open + length))
            return false;
        pos_ = open + length;
    }
}

bool XmlChildSplitter::Finish() {
    if (stopped_)
        return false;
    // pos_ short of the buffer end means markup was left unfinished; a nonzero depth means
    // elements were left open.
    if (depth_ != 0 || pos_ != buffer_.size())
        return Fail(QStringLiteral("The XML document ends too early"));
    return true;
}

} // namespace ledgrin
