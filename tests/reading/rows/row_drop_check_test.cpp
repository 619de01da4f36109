// The balance and total phrases a row's description may begin with.
#include "reading/rows/row_drop_check.h"

#include "reading/rows/row_rule_words.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

using ledgrin::TRowDropCheck;

TEST(RowDropCheck, PhraseKindOfADescription) {
    struct Case {
        QString text, kind;
    };
    const Case cases[] = {
        {"SALDO INIZIALE", "a balance row"},
        {"Opening balance", "a balance row"},
        {"  |SALDO FINALE|", "a balance row"},
        {"(Opening-Balance):", "a balance row"},
        {"S A L D O", "a balance row"},
        {"Saldo", "a balance row"},
        {"Zůstatek", "a balance row"},
        {"Solde précédent au 01.03", "a balance row"},
        {"Turnover", "a total row"},
        {"Apgrozījums", "a total row"},
        {"KÄIVE", "a total row"},
        // A long description is read as far as a phrase can reach.
        {"Opening balance " + QString(300, QChar('x')), "a balance row"},
        {QString(200, QChar('.')) + "Saldo", "a balance row"},
        // Texts that begin no phrase.
        {"POS PURCHASE 0412 12:31 STARBUCKS", ""},
        {"SAL", ""},
        {"SALD", ""},
        {"Payment saldo", ""},
        {"12 SALDO", ""},
        {"The opening balance", ""},
        {"Sal do", "a balance row"},
        {"SÁLDO", ""},
        {"", ""},
        {"...", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TRowDropCheck::PhraseKind(c.text), c.kind);
        EXPECT_EQ(TRowDropCheck::PhraseKindReference(c.text), c.kind);
    }
}

// The quick refusal and the cut at the start of long texts against the plain
// check, on random texts made of phrase pieces, marks, blanks and other words,
// given as a string and seen in place as a memo is.
TEST(RowDropCheck, PhraseKindAgreesWithThePlainCheck) {
    QStringList pieces = {"pos ", "purchase", " ",         ".",  "-",  "|", "(",     "#",
                          "1",    "2",        "payment s", "é",  "Ů",  "x", "ß",     "\u00A0",
                          "\t",   "SAL",      "sal",       "do", "dO", ",", "7SALDO"};
    // The phrases themselves, whole and in halves, in both letter cases.
    const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    for (const QString* list : {&ledgrin::BalanceRowPhrases(), &ledgrin::TotalRowPhrases()}) {
        for (auto it = quoted.globalMatch(*list); it.hasNext();) {
            const QString phrase = it.next().captured(1);
            pieces << phrase << phrase.toLower() << phrase.left(phrase.size() / 2)
                   << phrase.mid(phrase.size() / 2);
        }
    }
    std::mt19937 random(73);
    for (int i = 0; i < 30000; ++i) {
        QString text;
        const int length = int(random() % 6);
        for (int k = 0; k < length; ++k)
            text += pieces.at(qsizetype(random() % pieces.size()));
        if (random() % 50 == 0) // past the cut at the start of long texts
            text = QString(int(random() % 200), QChar(random() % 2 ? '.' : 'a')) + text;
        if (random() % 8 == 0) // blanks, trimmed, before and after
            text = QString(int(random() % 20), QChar(random() % 2 ? ' ' : '\t')) + text +
                   QString(int(random() % 3), QChar(' '));
        SCOPED_TRACE(testing::Message() << i << " '" << text.toStdString() << "'");
        const QString expected = TRowDropCheck::PhraseKindReference(text);
        ASSERT_EQ(TRowDropCheck::PhraseKind(text), expected);
        // Seen in place as a memo is: one byte a character when it fits.
        ledgrin::TPackedText packed;
        packed = text;
        ASSERT_EQ(TRowDropCheck::PhraseKind(packed.View()), expected);
    }
}
