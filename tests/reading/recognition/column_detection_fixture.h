#pragma once

// The fixture of the column recognition tests: a reading context whose
// preferred date order the test names, and each text detected as a load of
// its own from that context.

#include "reading/dates/date_helper.h"
#include "reading/dates/date_locale.h"
#include "reading/reading_context.h"
#include "reading/recognition/column_recognition.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace ledgrin::test {

inline QStringList linesOf(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

class ColumnDetectionTest : public ::testing::Test {
protected:
    // "M/D/Y", "D/M/Y": the order an ambiguous date is read in.
    explicit ColumnDetectionTest(QStringView preferredDateFormat) {
        context.Dates.SetPreferredDateFormat(preferredDateFormat);
    }

    // Every text a load of its own, from the context as the test set it.
    TCSVConfig detect(const char* text) const {
        TReadingContext load = context;
        TCSVConfig config;
        DetectCSVStructure(load, linesOf(text), config);
        return config;
    }

    TReadingContext context{TDateLocale::Fallback()};
};

} // namespace ledgrin::test
