// The base of the main dialog's tab pages: a child dialog that paints its own background
// colour, offers a normal and a bold font, ignores Enter and turns Esc into closing the
// whole main dialog. The tab control owns the pages and reads their caption, colour,
// enabled flag and widths.
#pragma once

#include "_Base/VyxGlobals.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include "ui/DC.h"

#include <QColor>
#include <QFont>

#include <string>

class CVyxTabsDialog : public CVxAcDialog {
    Q_OBJECT
public:
    // No parent until the tab control takes the page; no header; help button 1135.
    CVyxTabsDialog(unsigned idSablony, const std::wstring& titulek, ui::Color barva);
    ~CVyxTabsDialog() override;

    const std::wstring& Titulek() const { return m_strTitulek; }
    ui::Color BarvaPozadi() const { return m_Barva; }
    QColor QBarvaPozadi() const { return QColor(m_Barva.r, m_Barva.g, m_Barva.b); }

    // A disabled page's tab cannot be chosen and is painted grey.
    bool JePovolena() const { return m_bPovolena; }
    void SetPovolena(bool povolena) { m_bPovolena = povolena; }
    // The width the user gave the page, in pixels (0: none), kept in the settings.
    int UlozenaSirka() const { return m_nUlozenaSirka; }
    void SetUlozenaSirka(int sirka) { m_nUlozenaSirka = sirka; }
    // The narrowest the page can be laid out.
    virtual int MinimalniSirka() const;
    // The client width of the last resize (0 before the first).
    int PosledniSirka() const { return m_nPosledniSirka; }

    // The column widths of the page's tree list, which the tab control keeps in the
    // settings per tab index (tree pages override both; a plain page has no tree list).
    // Apply: the listed widths go to every column but the last, which takes the rest.
    virtual void ApplyColumnWidths(const SirkySloupcu& /*sirky*/) {}
    // Fills the list with the widths of all columns and returns the column count (0: none).
    virtual int GetColumnWidths(SirkySloupcu& /*sirky*/) const { return 0; }

    // The message font of the system: 0 normal, 1 bold.
    const QFont& Font(int i) const { return m_Fonty[i & 1]; }

    // Second terrain points get rows of their own in the page's trees.
    bool m_bZobrazitDruheTerBody = true;

protected:
    bool initDialog() override;
    // Enter never closes a page.
    void onOk() override;
    // Esc closes the main dialog as its "Konec" does.
    void onCancel() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The "?" button of every page: the help topic of the page's tab.
    void OnHelp();

private:
    std::wstring m_strTitulek;
    ui::Color m_Barva;
    bool m_bPovolena = true;
    int m_nUlozenaSirka = 0;
    int m_nPosledniSirka = 0;
    QFont m_Fonty[2];
};

// A page whose own content is not built yet: its tab exists, shows the page's colour and
// takes part in the switching like any page.
class CVyxPrazdnaStranka : public CVyxTabsDialog {
    Q_OBJECT
public:
    using CVyxTabsDialog::CVyxTabsDialog;
};

// The route-kind group 1364 and its options 1004, 1005, 1006 of a dialog, for a network
// kind: with the kind's own captions and shown when the kind defines route kinds, hidden
// otherwise; enabled or disabled by the flag in both cases. Null kind: hidden.
void NastavVolbuDruhuTrasy(QWidget* dialog, const int32_t* druhSite, bool povolit);
