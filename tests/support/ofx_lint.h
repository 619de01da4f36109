#pragma once

// The checks of an OFX 1.x SGML file that its DTD cannot express, so that
// onsgmls alone would let through: the header block, CR LF line ends, a bare
// '&', and every leaf value against the data types the OFX DTD keeps in its
// comments ("<!--#ENTITY % GENNAMETYPE #DataType(A-32)-->", "#Enum(...)").
//
//   const OfxDataTypes types = ReadOfxDataTypes(dtdPath);
//   const QStringList errors = LintOfx(bytes, types, {});

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace ledgrin::test {

// The data type of one leaf element.
struct OfxDataType {
    enum Kind { Text, Number, Date, Choice };
    Kind What = Text;
    int MaxLength = 0;     // Text ("A-32") and Number ("N-32")
    QSet<QString> Allowed; // Choice ("#Enum(...)")
};

// Element name (upper case) to its data type.
using OfxDataTypes = QHash<QString, OfxDataType>;

// Reads the data-type comments of an OFX DTD and the leaf elements declared
// with them. Empty when the file cannot be read.
OfxDataTypes ReadOfxDataTypes(const QString& dtdPath);

struct OfxLintOptions {
    // NAME may hold 255 characters, for a target that writes them.
    bool LongNames = false;
};

// One text per fault, "line N: what"; empty when the document is clean.
QStringList LintOfx(const QByteArray& bytes, const OfxDataTypes& types, OfxLintOptions options);

} // namespace ledgrin::test
