#pragma once

// Real OFX clients as test peers, and a read-back of a file with ofxparse, so
// tests compare what an importer understood. The project's own check runs the
// lint of ofx_lint.h, OpenSP's onsgmls against libofx's OFX DTD, libofx's
// ofxdump and Python's ofxparse (Debian packages opensp, ofx,
// python3-ofxparse); when ../shared is beside the project its ofx-validate
// runs as well.
//
//   if (!ledgrin::test::OfxToolsAvailable()) GTEST_SKIP() << "no OFX tools";
//   EXPECT_TRUE(ledgrin::test::OfxValidates(path));
//   const auto read = ledgrin::test::ReadOfx(path);

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace ledgrin::test {

// onsgmls, ofxdump, libofx's DTD and /usr/bin/python3 with ofxparse are there.
bool OwnOfxCheckAvailable();
// The own check or ../shared/tools/ofx-validate can run.
bool OfxToolsAvailable();

// How strictly the checks run.
struct OfxValidation {
    // NAME may hold 255 characters, for a target that writes them.
    bool LongNames = false;
    // Leave libofx out (OFXDUMP_MAX=0): it reads every USASCII charset but 1252
    // and 8859-1 as Windows-1252, so a Shift_JIS (932) document fails in its
    // iconv step on bytes 1252 does not define (0x81, 0x8D, 0x8F, 0x90, 0x9D).
    bool SkipLibofx = false;
};

// Runs the own check and, when ../shared is there, ofx-validate on the file.
// Success, or failure with every fault found.
testing::AssertionResult OfxValidates(const QString& file, OfxValidation how = {});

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
    QString StartDate;     // DTSTART and DTEND as ofxparse reads them ("2024-01-02 13:00:00")
    QString EndDate;
    QList<OfxTransaction> Transactions;
};

struct OfxReadBack {
    QList<OfxAccount> Accounts;
    QString Error; // ofxparse's complaint when it failed; Accounts is then empty
    bool Ok() const { return Error.isEmpty(); }
};

// Parses the file with ofxparse (fail_fast) and returns its accounts in order.
OfxReadBack ReadOfx(const QString& file);

// The transactions of all accounts read back.
int CountTransactions(const OfxReadBack& read);

} // namespace ledgrin::test
