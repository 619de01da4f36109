#pragma once

// Shared set-up of the writer tests: a fresh writer (options at start, a fixed
// clock) and fresh accounts, and small builders for accounts and transactions.

#include "model/account_registry.h"
#include "model/parsed_account.h"
#include "model/parsed_transaction.h"
#include "model/tdate.h"
#include "support/qt_print.h"
#include "writing/ofx_document.h"
#include "writing/ofx_parser.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace ledgrin::test {

// 2018-11-29 14:05:02.123, UTC-5: the moment of the worked examples.
inline TClockReading WorkedExampleClock() {
    return {QDate(2018, 11, 29), QTime(14, 5, 2, 123), -5 * 3600, true};
}

// The encoding a table of cases names by its display name; a name that is not
// in the list fails the test.
inline TOutputEncoding EncodingNamed(const char* name) {
    TOutputEncoding encoding = TOutputEncoding::Western;
    EXPECT_TRUE(OFXEncodingFromName(QString::fromLatin1(name), encoding)) << name;
    return encoding;
}

inline TDate Day(int year, int month, int day) {
    return ToTDate(QDate(year, month, day));
}

class OFXWriterTest : public testing::Test {
protected:
    void SetUp() override {
        DestroyAllAccounts();
        writer_.Clock = [] { return WorkedExampleClock(); };
    }
    void TearDown() override { DestroyAllAccounts(); }

    // A new account of that type and number (registry-owned).
    static TParsedAccount* MakeAccount(quint8 type, const QString& id, double balance = 0) {
        auto* account = new TParsedAccount(QStringLiteral("statement.csv"));
        account->SetAccountID(id);
        account->SetAccountType(type);
        account->SetBalance(balance);
        return account;
    }

    // A transaction of the account, also appended to rows_ (ticked).
    TParsedTransaction* Add(TParsedAccount* account, TDate date, double amount,
                            const QString& payee = QString(), const QString& memo = QString()) {
        auto* t = new TParsedTransaction(account);
        t->SetRow(static_cast<qint32>(rows_.size()) + 1);
        t->SetDate(date);
        t->SetAmount(amount);
        if (!payee.isEmpty())
            t->SetPayee(payee);
        if (!memo.isEmpty())
            t->SetMemo(memo);
        rows_.append({t, true});
        return t;
    }

    // The document of rows_ as lines, grouped for target.
    QStringList Write(TOFXTarget target = TOFXTarget::RegularOFX) {
        TOFXLines lines = writer_.NewDocument();
        BuildOFXDocument(lines, rows_, target);
        return lines.Lines();
    }

    // The lines of the first STMTTRN aggregate (without its tags) of a document.
    static QStringList FirstTransaction(const QStringList& document, int which = 0) {
        QStringList body;
        int seen = -1;
        bool inside = false;
        for (const QString& line : document) {
            if (line == QLatin1StringView("<STMTTRN>")) {
                inside = ++seen == which;
                continue;
            }
            if (line == QLatin1StringView("</STMTTRN>")) {
                if (inside)
                    return body;
                continue;
            }
            if (inside)
                body.append(line);
        }
        return body;
    }

    // The value of the first element line with this tag ("<NAME>"), or a null text.
    static QString Value(const QStringList& lines, const QString& tag) {
        for (const QString& line : lines) {
            if (line.startsWith(tag))
                return line.mid(tag.size());
        }
        return QString();
    }

    TOFXWriter writer_;
    QList<TOFXRow> rows_;
};

} // namespace ledgrin::test
