#include "model/interned_texts.h"

namespace ledgrin {

namespace {

struct TTable {
    // Id n is Texts[n - 1]; each key views the characters of its own text,
    // which never change or move (the list moves only the strings' handles).
    QList<QString> Texts;
    QHash<QStringView, TInternedTexts::TId> Ids;
    // The id handed out last: rows of one day ask for the same date one after the
    // other, and it is found again without hashing.
    TInternedTexts::TId Last = TInternedTexts::kEmpty;
};

// Never destroyed: records still in the account registry go as the program ends.
TTable& Table() {
    static TTable* table = new TTable;
    return *table;
}

const QString kNoText;

} // namespace

TInternedTexts::TId TInternedTexts::Intern(QStringView text) {
    if (text.isEmpty())
        return kEmpty;
    TTable& table = Table();
    if (table.Last != kEmpty && QStringView(table.Texts.at(qsizetype(table.Last) - 1)) == text)
        return table.Last;
    if (const auto found = table.Ids.constFind(text); found != table.Ids.cend())
        return table.Last = *found;
    if (table.Texts.size() >= kMaxTexts)
        return kNone;
    table.Texts.append(text.toString());
    const TId id = TId(table.Texts.size());
    table.Ids.insert(QStringView(table.Texts.constLast()), id);
    return table.Last = id;
}

const QString& TInternedTexts::Text(TId id) {
    const TTable& table = Table();
    if (id == kEmpty || id == kNone || qsizetype(id) > table.Texts.size())
        return kNoText;
    return table.Texts.at(qsizetype(id) - 1);
}

qsizetype TInternedTexts::Size() {
    return Table().Texts.size();
}

} // namespace ledgrin
