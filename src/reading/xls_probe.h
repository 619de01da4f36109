#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace ledgrin {

// What a .xls workbook says about itself that FreeXL does not pass on: which tab
// the workbook shows, and how many cells its sheets claim (FreeXL allocates every
// claimed cell of every sheet on opening, so a 10 KB file can claim gigabytes).
// Read from the BIFF records of the compound document's "Workbook" (or "Book")
// stream, every offset and length checked against the file.
struct XlsProbe {
    struct Tab {
        QString name;
        bool worksheet = true; // false for chart sheets, macro sheets and modules
    };
    std::vector<Tab> tabs;    // in tab order, from the BOUNDSHEET records
    int activeTab = 0;        // WINDOW1's current tab
    quint64 claimedCells = 0; // rows x columns summed over every DIMENSION record
};

// Fills `probe` from the bytes of a .xls file. False, with `error` set, when the
// compound document or its workbook stream cannot be read.
bool ProbeXlsWorkbook(const QByteArray& file, XlsProbe& probe, QString& error);

} // namespace ledgrin
