#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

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

    qsizetype Size() const { return FTexts.size(); }

    // A statement of a million different texts gains nothing here: past this
    // many, texts are handed back as they are and the set stops growing.
    static constexpr qsizetype kMaxTexts = 1 << 16;

private:
    void keep(const QString& text);

    // Each key views the characters of its own value, which never change.
    QHash<QStringView, QString> FTexts;
};

} // namespace ledgrin
