#pragma once

// The window started as the program starts it with its translator: the
// language stored in the settings, else the system's.

#include "app/app_storage.h"
#include "gui/support/window_fixture.h"
#include "i18n/language_settings.h"
#include "support/qt_print.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace ledgrin::test {

class WindowLanguageTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        start.Translator = true;
        // The translator lives for the process: back to the start-up choice.
        Translator().SetLanguage(Translator().GetDefaultAvailableLanguage(QString()));
    }
    QString Caption(const char* name) { return Find<QAbstractButton>(name)->text(); }
    QString ColumnTitle(int column) {
        return Find<QTableView>("lvImport")->model()->headerData(column, Qt::Horizontal).toString();
    }
};

} // namespace ledgrin::test
