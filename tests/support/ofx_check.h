#pragma once

// Real OFX clients as test peers: the shared ofx-validate tool (lint, strict
// DTD check, libofx's ofxdump, Python's ofxparse) and a read-back of a file
// with ofxparse, so tests compare what an importer understood.
//
//   if (!ledgrin::test::OfxToolsAvailable()) GTEST_SKIP() << "no ../shared";
//   EXPECT_TRUE(ledgrin::test::OfxValidates(path));
//   const auto read = ledgrin::test::ReadOfx(path);

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace ledgrin::test {

// ../shared/tools/ofx-validate and /usr/bin/python3 are both there.
bool OfxToolsAvailable();

// Runs ofx-validate on the file (LONG_NAME=1 when longNames: NAME may hold
// 255 characters). Success, or failure with the tool's full report.
testing::AssertionResult OfxValidates(const QString& file, bool longNames = false);

// What ofxparse read from one transaction.
struct OfxTransaction {
    QString Date;   // "YYYY-MM-DD HH:MM:SS", as ofxparse reads it (zone ignored)
    QString Type;   // "debit", "credit", "check"
    QString Amount; // decimal text, as ofxparse's Decimal prints it ("-45.20")
    QString Id;     // FITID
    QString Payee;  // NAME
    QString Memo;
    QString CheckNum;
};

// What ofxparse read from one statement.
struct OfxAccount {
    QString Type; // "bank", "creditcard", "investment"
    QString AccountId;
    QString RoutingNumber; // BANKID
    QString Currency;      // CURDEF, lower case as ofxparse keeps it
    QString Balance;       // empty when the statement has none
    QList<OfxTransaction> Transactions;
};

struct OfxReadBack {
    QList<OfxAccount> Accounts;
    QString Error; // ofxparse's complaint when it failed; Accounts is then empty
    bool Ok() const { return Error.isEmpty(); }
};

// Parses the file with ofxparse (fail_fast) and returns its accounts in order.
OfxReadBack ReadOfx(const QString& file);

} // namespace ledgrin::test
