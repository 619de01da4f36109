#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>
#include <iterator>

namespace ledgrin {

// The lines of a statement's source text, kept compact: the text of every line
// back to back as UTF-8 in one byte array, and where each line starts. A line
// becomes a QString only when it is read, so a million lines of 60 characters
// hold about 64 bytes each rather than a string each (about 190 bytes).
//
// Reading a line gives exactly the text that was stored, whatever it holds: NUL
// characters, a leading byte-order mark, U+FFFD, even an unpaired surrogate
// (UTF-8 cannot hold one, so such a line is kept as UTF-16 behind the byte FF,
// which UTF-8 never uses).
//
// Copies share the bytes until one of them changes. Holds up to 4 GiB of text
// (the loaders' own limits stay far below). None of the functions throws.
class TSourceLines {
public:
    TSourceLines() = default;
    // The lines of a decoded list, in order (clipboard text, a sheet, tests).
    TSourceLines(const QStringList& lines); // NOLINT(google-explicit-constructor)
    TSourceLines(std::initializer_list<QString> lines);

    qsizetype size() const { return FStarts.isEmpty() ? 0 : FStarts.size() - 1; }
    bool isEmpty() const { return size() == 0; }
    // Line i, decoded anew on every call (0 <= i < size()).
    QString at(qsizetype i) const;
    QString operator[](qsizetype i) const { return at(i); }
    // Line i decoded into `into`, whose buffer is reused when it is large enough and
    // not shared: reading line after line into one string allocates only for a
    // line longer than any before. Gives the same text as at(i) (0 <= i < size()).
    void ReadLine(qsizetype i, QString& into) const;
    // Line i, or an empty text when there is no line i.
    QString value(qsizetype i) const { return i >= 0 && i < size() ? at(i) : QString(); }
    // The first count lines (all when there are fewer), decoded.
    QStringList Head(qsizetype count) const;
    // Every line, decoded: for small sources and tests.
    QStringList ToStringList() const { return Head(size()); }

    // Appends a line. False, and nothing appended, when the text would pass
    // the 4 GiB the line starts can address.
    bool Append(QStringView line);
    // Appends a line given as UTF-8, which the caller has found valid; it reads
    // back with every mark it holds, a leading one included.
    bool AppendUtf8(QByteArrayView line);
    // Room for this many bytes of text and lines, to be appended.
    void Reserve(qsizetype textBytes, qsizetype lines);
    // Gives back the room that was reserved and not used.
    void Squeeze();
    // Drops the first count lines (count <= size()).
    void RemoveFirst(qsizetype count);

    // Appends the lines of a whole file of UTF-8 into room made once: no check
    // of room for the text of each line. The lines are appended as AppendUtf8
    // appends them; while an appender is at work the lines are neither read nor
    // changed otherwise. Its end gives the lines their size and the room not
    // used back.
    class TUtf8Appender {
    public:
        // Room for textBytes bytes of text in all, and for about `lines` lines
        // (more only cost a larger list of starts). False from Ready() when the
        // text would pass the 4 GiB the line starts can address; nothing may
        // be appended then.
        TUtf8Appender(TSourceLines& lines, qsizetype textBytes, qsizetype lineCount);
        ~TUtf8Appender();
        TUtf8Appender(const TUtf8Appender&) = delete;
        TUtf8Appender& operator=(const TUtf8Appender&) = delete;

        bool Ready() const { return FReady; }
        // The lines held, those appended so far included.
        qsizetype size() const { return qsizetype(FNextStart - FStarts) - 1; }
        // Where the text of the next line goes; the room left behind it is the
        // textBytes asked for less the bytes appended so far.
        char* Next() const { return FNext; }
        // The next line is the `length` bytes already written at Next().
        void Commit(qsizetype length) {
            FNext += length;
            if (FNextStart == FStartsEnd)
                GrowStarts();
            *FNextStart++ = quint32(FNext - FText);
        }
        // Copies a line in behind the last one.
        void Append(QByteArrayView line);

    private:
        void GrowStarts();

        TSourceLines& FLines;
        bool FReady = false;
        char* FText = nullptr;
        char* FNext = nullptr;
        quint32* FStarts = nullptr;
        quint32* FNextStart = nullptr;
        quint32* FStartsEnd = nullptr;
    };

    // Heap bytes the text and the line starts take.
    qsizetype ByteSize() const;

    friend bool operator==(const TSourceLines& a, const TSourceLines& b);
    friend bool operator!=(const TSourceLines& a, const TSourceLines& b) { return !(a == b); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;
        const_iterator() = default;
        const_iterator(const TSourceLines* lines, qsizetype index) : FLines(lines), FIndex(index) {}
        QString operator*() const { return FLines->at(FIndex); }
        const_iterator& operator++() {
            ++FIndex;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++FIndex;
            return before;
        }
        bool operator==(const const_iterator& other) const { return FIndex == other.FIndex; }
        bool operator!=(const const_iterator& other) const { return FIndex != other.FIndex; }

    private:
        const TSourceLines* FLines = nullptr;
        qsizetype FIndex = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    // The stored bytes of line i.
    QByteArrayView Bytes(qsizetype i) const;
    bool AppendBytes(QByteArrayView bytes);

    QByteArray FText;
    // Where each line starts in FText, and behind the last one where it ends;
    // empty when there is no line.
    QList<quint32> FStarts;
};

} // namespace ledgrin
