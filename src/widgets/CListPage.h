#pragma once

#include <QList>
#include <QString>

// What tells one workspace list page from another: its toolbar and its columns. CToolBarTableView
// builds itself from this table; a page adds only its behaviour.
struct SListPage
{
    struct STool
    {
        // 0 stands for a separator.
        int id = 0;
        // "caption\ntool tip".
        QString captionAndTip;
        // A resource name under :/icons.
        QString icon;
    };
    struct SColumn
    {
        QString caption;
        // The record item the column shows (the view's own numbering).
        int item = 0;
        int width = 100;
        // The width on high DPI; 0 means the same as `width`.
        int highDpiWidth = 0;
        // 0 left, 1 centred, 2 right.
        int alignment = 0;
        int flag = 0;
    };

    // The name the column widths are kept under in the settings.
    QString viewName;
    QList<STool> tools;
    QList<SColumn> columns;
    // Row heights; 0 keeps the list's default.
    int rowHeight = 0;
    int highDpiRowHeight = 0;
    // On: the last column takes the width the others leave.
    bool autoColumnSizing = true;
    // Cells as plain text (no button or link look).
    bool plainItemText = false;
    // The command that closes the main window (0: none).
    int closeCommand = 0;
    // Commands taken without any action yet.
    QList<int> quietCommands;

    static STool Separator() { return {}; }
};
