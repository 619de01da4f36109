#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace ledgrin {

// Equal texts made for many rows (a payee cut out of each memo), kept once: the
// first row's text is handed to every later row with the same text, so a
// statement with a few hundred payees keeps a few hundred strings, not one per
// row. A text is looked up by its characters before any string is made for it.
class TSharedTexts {
public:
    // The kept text equal to `value`, else a new string of it (kept for later
    // rows while the set is below its bound). Empty for an empty value.
    QString Share(QStringView value);
    // The same for a text that is a string already: `value` itself when no
    // equal text is kept.
    QString Share(const QString& value);

    qsizetype Size() const { return qsizetype(FTexts.size()); }

    // A statement of a million different texts gains nothing here: past this
    // many, texts are handed back as they are and the set stops growing.
    static constexpr qsizetype kMaxTexts = 1 << 16;

    // The hash the set files a text under; the same for equal texts.
    static std::uint32_t HashOf(QStringView value);

private:
    // The kept text equal to `value` (of hash `hash`), or null.
    const QString* find(QStringView value, std::uint32_t hash) const;
    void keep(const QString& text, std::uint32_t hash);

    // Open addressing, linear probing: each slot holds 1 + a position in FTexts,
    // or 0 when free, and the hash of that text, so most probes that miss compare
    // no characters. Kept at most half full.
    struct TSlot {
        std::uint32_t Text = 0;
        std::uint32_t Hash = 0;
    };
    std::vector<TSlot> FSlots;
    std::vector<QString> FTexts;
};

} // namespace ledgrin
