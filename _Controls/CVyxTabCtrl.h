// The tab control of the main dialog (control 1567): it owns the twelve pages, draws its own
// tab strip (the current tab in its page's colour, a disabled tab grey), shows one page at a
// time in its display area, sizes the main dialog to the shown page, asks the current page
// before a click leaves it (WWVC_CAN_SWITCH_TAB) and tells the main dialog which page is
// shown (WWVC_FROM_TAB request 6).
//
// Decisions (Qt in place of the framework's tab control):
// - The strip wraps the tabs into rows when they do not fit (the rows stretched to the full
//   width), and the row of the current tab is the one next to the display area, as a
//   multi-line tab control rotates its rows; the strip ends below the lowest row.
// - The display area is the client area below the strip inside a one-pixel frame, so a page
//   shown there is exactly as wide as the control less two pixels.
// - Sizing the main dialog: the control asks its layout for the page's width plus the frame
//   (sizeHint) and resizes the main dialog by the difference between that and its own width,
//   rather than placing the dialog's right edge at a fixed distance from the page; the
//   dialog's margins are its layout's. While the dialog is hidden (the first page is shown
//   from its initialisation) the sizing waits for the control's first show.
// - A page's stored width is the width the user gave it: when the dialog is resized from
//   outside while a page is shown, that page's stored width becomes its new width; sizes
//   set by the control itself do not count. ObnovVelikosti clears them.
// - One tool tip: the description of the tab under the mouse, shown also when the dialog is
//   not active.
// - The stored last tab is shown first unless it is no tab of the table or a disabled one:
//   then the first tab.
#pragma once

#include "ui/Window.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CVyxTabsDialog;

namespace ui {
class DC;
}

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

    // Makes the page object of a tab index (no window yet).
    using TovarnaStranek = std::function<std::unique_ptr<CVyxTabsDialog>(int index)>;

    // Builds the twelve page objects (no windows yet).
    explicit CVyxTabCtrl(QWidget* rodic = nullptr);
    // The same with the page objects made by another factory (tests); the table's widths,
    // descriptions and help contexts stay.
    CVyxTabCtrl(QWidget* rodic, TovarnaStranek tovarna);
    ~CVyxTabCtrl() override;

    // The page object of a tab index as the page table makes it; the one place where each
    // page's class is chosen. Throws "Index záložky je mimo rozsah" for another index.
    static std::unique_ptr<CVyxTabsDialog> VytvorStranku(int index);

    // Tabs, tool tips, the page windows (stored widths from the settings) and the page
    // shown last time.
    void VytvorZalozky();
    bool JsouVytvorene() const { return m_bVytvoreno; }
    // "Index záložky je mimo rozsah" for an index not in the table.
    CVyxTabsDialog* GetPage(int index) const;
    // Null before VytvorZalozky, while no tab is selected.
    CVyxTabsDialog* GetCurrentPage() const;
    int GetCurSel() const { return m_nAktualni; }
    // Shows the page and announces it to the main dialog (not when it is already current).
    // Before VytvorZalozky it and ZobrazZalozku only check the index.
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
    // The tool tip at a point of the control: the description of the tab there (empty for
    // no tab or a tab without description).
    std::wstring TextTipu(const QPoint& bod) const;

    // The text drawn over the client area while it is not empty; showing a page clears it.
    void NastavText(const std::wstring& text);
    const std::wstring& Text() const { return m_strText; }

    // A width in dialog units of the main dialog's font, in pixels.
    int NaPixely(int jednotky) const;

    // ui::ScriptableControl: the tabs with the current one; a value is a tab index or caption,
    // taken as a click.
    std::wstring scriptDescription() const override;
    std::wstring setScriptValue(const std::wstring& value) override;

    // Stores the page widths and the tree pages' column widths in the settings.
    void UlozSirky();

    // Paints the strip and the frame of the display area (paintEvent paints with this).
    void Kresli(ui::DC& dc) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A click on a tab: ignored for no tab or a disabled page, refused by the current page.
    // Empty when taken, else why not.
    std::wstring Klik(int index);
    // Ctrl+Tab (+1) and Ctrl+Shift+Tab (-1): the next enabled tab, as a click.
    void DalsiZalozka(int smer);
    void UmistiStranku();
    // The tab rectangles and the strip height for the control's width and current tab.
    void RozvrhniZalozky();
    // The main dialog's height from the settings' rectangle, once.
    void PouzijUlozenouVysku();
    void VejdiNaObrazovku();
    // The main dialog's width and minimum width for the shown page (waits while hidden).
    void PrizpusobDialog();
    // Pane 1 of the main dialog's status bar: the shown page's description.
    void ZobrazPopis();
    // The narrowest the shown page may become.
    int MinimalniSirkaStranky() const;
    // The lowest the shown page may become: what its layout needs.
    int MinimalniVyskaStranky() const;
    // The dialog's height follows what the shown page needs.
    void PrizpusobVysku();
    // The main dialog is maximised or full-screen: it keeps its size, the pages follow it.
    bool DialogMaximalni() const;

    std::map<int, Stranka> m_Stranky;
    // Widths of the pages shown while the dialog was maximised, from before.
    std::map<int, int> m_SirkyPredMaximalizaci;
    int m_nAktualni = -1;
    int m_nVyskaPasu = 0;
    std::vector<QRect> m_Obdelniky;     // by tab index
    int m_nNejsirsiZalozka = 0;
    std::wstring m_strText;
    int m_nChtenaSirka = 0;             // the control's width for the shown page
    bool m_bVytvoreno = false;
    bool m_bRozvrhuji = false;          // the control itself changes sizes
    bool m_bCekaNaZobrazeni = false;    // the dialog is to be sized when it shows
    bool m_bVejitPriZobrazeni = false;  // the kept rectangle is fitted to the screen when it shows
};
