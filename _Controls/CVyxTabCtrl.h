// The tab control of the main dialog (control 1567): it owns the twelve pages, draws its own
// tab strip (the current tab in its page's colour, a disabled tab grey), shows one page at a
// time in its display area, sizes the main dialog to the shown page, asks the current page
// before a click leaves it (WWVC_CAN_SWITCH_TAB) and tells the main dialog which page is
// shown (WWVC_FROM_TAB request 6).
#pragma once

#include "ui/Window.h"

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CVyxTabsDialog;

class CVyxTabCtrl : public QWidget, public ui::ScriptableControl {
    Q_OBJECT
public:
    static constexpr int ID = 1567;
    static constexpr int POCET_STRANEK = 12;

    // One page of the table.
    struct Stranka {
        std::unique_ptr<CVyxTabsDialog> stranka;
        int sirkaSablony = 450;     // dialog units
        std::wstring popis;         // the status-bar text and the tab's tool tip
        int kontextNapovedy = 0;
    };

    // Builds the twelve page objects (no windows yet).
    explicit CVyxTabCtrl(QWidget* rodic = nullptr);
    ~CVyxTabCtrl() override;

    // Tabs, tool tips, the page windows (stored widths from the settings) and the page
    // shown last time.
    void VytvorZalozky();
    // "Index záložky je mimo rozsah" for an index not in the table.
    CVyxTabsDialog* GetPage(int index) const;
    CVyxTabsDialog* GetCurrentPage() const;
    int GetCurSel() const { return m_nAktualni; }
    // Shows the page and announces it to the main dialog (not when it is already current).
    int PrepniZalozku(int index);
    // Shows the page and lays out page, tab control and main dialog.
    void ZobrazZalozku(int index);
    // Every page back to its template width, stored widths cleared, the current page again.
    void ObnovVelikosti();
    // The table entry of a page window, or null.
    const Stranka* NajdiStranku(const QWidget* okno) const;
    // The tab under a point of the control (-1 none).
    int HitTest(const QPoint& bod) const;
    QRect ObdelnikZalozky(int index) const;
    // The page area below the strip, in the control's coordinates.
    QRect ZobrazovaciOblast() const;

    // A width in dialog units of the main dialog's font, in pixels.
    int NaPixely(int jednotky) const;

    // ui::ScriptableControl: the tabs with the current one; a value is a tab index or caption,
    // taken as a click.
    std::wstring scriptDescription() const override;
    std::wstring setScriptValue(const std::wstring& value) override;

    // Stores the page widths and the tree pages' column widths in the settings.
    void UlozSirky();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A click on a tab: ignored for no tab or a disabled page, refused by the current page.
    void Klik(int index);
    void UmistiStranku();

    std::map<int, Stranka> m_Stranky;
    int m_nAktualni = -1;
    int m_nVyskaPasu = 0;
};
