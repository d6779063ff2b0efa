// The table texts dialog (dialog 135, "Editace pozemků, povrchů, k.ú. a obcí"): the
// project's three annotation tables (surface types, land parcels, municipalities and
// cadastral areas) edited in working copies: entries added, renamed in place, deleted while
// no route uses them, a parcel's municipality, area and kind set. OK writes the copies
// into the project's tables; the close box leaves them as they were.
#pragma once

#include "_Cut/CVyxPodobjekty.h"
#include "_Dialogs/StrankyObecne.h"
#include "_Dialogs/VxcDlgTbl.h"
#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidgetSite.h"
#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CVyxCut;

class CVxcDlgTblPopisy : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 135 };
    enum : int {
        IDC_POVRCHY = 951,   // 951..953: the lists of tables 0..2
        IDC_MISTO_POVRCHU = 1820,   // 1820..1822
        IDC_PRIDEJ = 1651,   // 1651..1653
        IDC_VYMAZ = 1654,    // 1654..1656
        IDC_DRUH = 1904,
        IDC_VYUZITI = 1905,
        IDC_VYMERA = 1901,
        IDC_OBEC = 1903,
        IDC_VLASTNICI = 1902,
        IDC_NAPOVEDA = 1135,
    };
    static constexpr int POCET_TABULEK = 3;
    static constexpr int KONTEXT_NAPOVEDY = 37;
    // The land kinds that have a name (the empty one, 12, included), in code order.
    static constexpr int32_t kDruhyPozemku[] = {2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14};

    CVxcDlgTblPopisy(CVyxCut& projekt, QWidget* rodic);
    ~CVxcDlgTblPopisy() override;

    int DoModal() { return runModal(); }

    // The working copy of a table, as the dialog shows and edits it.
    CVyxTabulkaPopisu& Kopie(int index) { return m_Kopie[std::size_t(index)]; }
    const treelist::CTreeListCtrl& SeznamCtrl(int index) const { return m_Seznamy[std::size_t(index)]; }
    treelist::TreeListWidget* Seznam(int index) const;
    // The row of a copy, 0 without one.
    unsigned Radek(int index, const STblItem* kopie) const;
    // The text of a cell as the list asks for it (0: the entry's text).
    std::wstring TextBunky(int index, unsigned radek, int sloupec);
    // The texts the parcels' municipality column offers.
    const std::vector<std::wstring>& NabidkaObci() const { return m_NabidkaObci.texty; }

    void NaplnSeznam(int index);

    ui::Result onMessage(unsigned message, ui::WParam wParam, ui::LParam lParam) override;

protected:
    bool initDialog() override;
    void onOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    treelist::LResult OnNotify(int index, treelist::NmHdr& hlavicka);
    void OnEditace(int index, const treelist::NmTvDispInfo& zaznam);
    void OnPridej(int index);
    void OnVymaz(int index);
    void OnNapoveda();
    void ObnovNabidkuObci();
    // Writes the copies into the project; false after an error was shown.
    bool Zapis();
    // Renames the sources of the copies whose text or parcel fields differ; true when any changed.
    bool Prejmenuj(CVyxTabulkaPopisu& tabulka, const std::map<STblItem*, STblItem*>& zdroje);
    static STblPozItem& Pozemek(STblItem* polozka);
    // The last column takes the rest of the list's width.
    void RozvrhniSeznam(int index);

    CVyxCut& m_Projekt;
    std::array<CVyxTabulkaPopisu, POCET_TABULEK> m_Kopie = {CVyxTabulkaPopisu(0), CVyxTabulkaPopisu(1),
                                                             CVyxTabulkaPopisu(2)};
    // Each copy made when the dialog opened, and the project's item it came from.
    std::array<std::map<STblItem*, STblItem*>, POCET_TABULEK> m_Zdroje;
    // Copies removed with "X", kept until the dialog ends.
    std::array<std::vector<std::unique_ptr<STblItem>>, POCET_TABULEK> m_Smazane;
    // Parcel copies whose municipality the user set (also to none).
    std::set<STblItem*> m_ZmenenaObec;
    // A cell's editor left as it opened (Enter on an untouched list) writes nothing.
    std::array<NezmenenaBunka, POCET_TABULEK> m_Nezmenene;
    NabidkaTextu m_NabidkaObci;
    std::vector<const wchar_t*> m_NabidkaDruhu;
    // Declared before the lists so that they outlive them: the lists' windows go through them.
    std::array<std::unique_ptr<treelist::TreeListWidgetSite>, POCET_TABULEK> m_pMista;
    std::array<treelist::CTreeListCtrl, POCET_TABULEK> m_Seznamy;
};
