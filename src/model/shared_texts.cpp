/*
 * Keeps one QString per distinct text, indexed by an open-addressed slot table keyed on HashOf.
 * Share hashes the characters and probes the table through find. On a miss it stores the text with
 * keep, which doubles the table before it would pass half full, so equal later texts get the
 * stored string.
 */
#include "model/shared_texts.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ledgrin {

namespace {

constexpr std::size_t kFirstSlots = 256;

// memcpy reads four UTF-16 units without needing the string data to be 8-byte aligned.
std::uint64_t load64(const char16_t* units) {
    std::uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return word;
}

bool sameUnits(const QString& kept, QStringView value) {
    return kept.size() == value.size() &&
           std::memcmp(kept.constData(), value.utf16(),
                       std::size_t(value.size()) * sizeof(char16_t)) == 0;
}

} // namespace

std::uint32_t TSharedTexts::HashOf(QStringView value) {
    // Four units a step, each step multiplied in: payees are a few dozen units,
    // and the set only needs its grown spread, nothing stronger.
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    const char16_t* units = value.utf16();
    const qsizetype n = value.size();
    // Seeding with the length separates texts whose packed tails match but whose lengths differ,
    // such as one with a leading zero unit.
    std::uint64_t h = std::uint64_t(n) * kMultiplier;
    qsizetype i = 0;
    for (; n - i >= 4; i += 4)
        h = (h ^ load64(units + i)) * kMultiplier;
    std::uint64_t tail = 0;
    // The last zero to three units are packed 16 bits each into one word: two units u, v give u <<
    // 16 | v.
    for (; i < n; ++i)
        tail = (tail << 16) | units[i];
    h = (h ^ tail) * kMultiplier;
    return std::uint32_t(h >> 32);
}

const QString* TSharedTexts::find(QStringView value, std::uint32_t hash) const {
    if (FSlots.empty())
        return nullptr;
    const std::size_t mask = FSlots.size() - 1;
    // Probing wraps around the table. The table is kept at most half full, so a miss always ends
    // on a free slot.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const TSlot& slot = FSlots[at];
        if (slot.Text == 0)
            return nullptr;
        if (slot.Hash == hash && sameUnits(FTexts[slot.Text - 1], value))
            return &FTexts[slot.Text - 1];
    }
}

QString TSharedTexts::Share(QStringView value) {
    if (value.isEmpty())
        return QString();
    const std::uint32_t hash = HashOf(value);
    if (const QString* kept = find(value, hash))
        return *kept;
    QString text = value.toString();
    keep(text, hash);
    return text;
}

QString TSharedTexts::Share(const QString& value) {
    if (value.isEmpty())
        return value;
    const std::uint32_t hash = HashOf(value);
    if (const QString* kept = find(value, hash))
        return *kept;
    keep(value, hash);
    return value;
}

void TSharedTexts::keep(const QString& text, std::uint32_t hash) {
    if (Size() >= kMaxTexts)
        return;
    // Grows when one more text would make the table more than half full: with 256 slots, adding
    // the 129th text gives 2 * 129 = 258 > 256 and doubles the table to 512.
    if (2 * (FTexts.size() + 1) > FSlots.size()) {
        std::vector<TSlot> grown(std::max(kFirstSlots, 2 * FSlots.size()));
        const std::size_t mask = grown.size() - 1;
        // Re-places only the occupied slots by their stored hash. Positions in FTexts do not
        // change, so the slot values are copied as they are.
        for (const TSlot& slot : FSlots) {
            if (slot.Text == 0)
                continue;
            std::size_t at = slot.Hash & mask;
            while (grown[at].Text != 0)
                at = (at + 1) & mask;
            grown[at] = slot;
        }
        FSlots = std::move(grown);
    }
    FTexts.push_back(text); // the kept copy shares text's characters
    const std::size_t mask = FSlots.size() - 1;
    std::size_t at = hash & mask;
    while (FSlots[at].Text != 0)
        at = (at + 1) & mask;
    FSlots[at] = {std::uint32_t(FTexts.size()), hash};
}

} // namespace ledgrin
