// A watcher of the model's objects as they go, registered after the main dialog: at each
// object's end it looks through the project tree and every page's trees and lists (hidden
// pages too), the main dialog's selection, the pages' roots and the project's current object,
// and notes every place that still holds the object. At that moment no new object can have
// taken the address yet, so a row found is a row that outlives its object.
#pragma once

#include "_Base/VyxGlobals.h"
#include "_Controls/CVyxTabCtrl.h"
#include "_Cut/CVyxCut.h"
#include "_Cut/CVyxHlavniDialog.h"
#include "_Dialogs/CVyxTabsDialog.h"
#include "_Dialogs/VxcDlgChr.h"
#include "_Dialogs/VxcDlgMain.h"
#include "_Dialogs/VxcDlgXisEx.h"
#include "_Spolecny/Dialogs/TreeList/TreeListCtrl.h"
#include "_Spolecny/Dialogs/TreeList/TreeListMessages.h"
#include "_Spolecny/Dialogs/VyxHlavicky.h"

#include <QTreeWidget>

#include <cstddef>
#include <string>
#include <vector>

namespace hlavnitest {

class HlidacRadku : public CVyxPozorovatelZaniku {
public:
    explicit HlidacRadku(CVxcDlgMain& dialog) : m_Dialog(dialog) { PridejPozorovateleZaniku(this); }
    ~HlidacRadku() override { OdeberPozorovateleZaniku(this); }
    HlidacRadku(const HlidacRadku&) = delete;
    HlidacRadku& operator=(const HlidacRadku&) = delete;

    void ObjektZanika(const CVyxObj* objekt) noexcept override
    {
        ++m_nZaniklych;
        auto najdi = [&](const treelist::CTreeListCtrl& c, const std::string& kde) {
            if (!c.GetSafeHwnd())
                return;
            unsigned p = c.GetRootItem();
            while (p != 0) {
                if (c.SendMessage(treelist::TLM_GETITEMDATA, 0, p) == reinterpret_cast<treelist::LParam>(objekt)) {
                    m_Nalezy.push_back(kde);
                    return;
                }
                unsigned dalsi = c.GetChildItem(p);
                while (dalsi == 0 && p != 0) {
                    dalsi = c.GetNextSiblingItem(p);
                    if (dalsi == 0)
                        p = c.GetParentItem(p);
                }
                p = dalsi;
            }
        };
        najdi(m_Dialog.StromCtrl(), "the project tree");
        const CVxcVyberObjektu& vyber = m_Dialog.Vyber();
        if (vyber.m_Vybrane.count(const_cast<CVyxObj*>(objekt)) || vyber.m_pAktualni[0] == objekt ||
            vyber.m_pAktualni[1] == objekt)
            m_Nalezy.push_back("the project tree's selection");
        if (g_pProject && g_pProject != objekt &&
            (g_pProject->GetVybranyObjekt() == objekt || g_pProject->GetDialogObjekt(0) == objekt ||
             g_pProject->GetDialogObjekt(1) == objekt))
            m_Nalezy.push_back("the project's current object");
        CVyxTabCtrl* z = m_Dialog.Zalozky();
        if (!z || !z->JsouVytvorene())
            return;
        for (int i = 0; i < CVyxTabCtrl::POCET_STRANEK; ++i) {
            const std::string stranka = "page " + std::to_string(i);
            CVyxTabsDialog* s = z->GetPage(i);
            if (auto* t = dynamic_cast<CVyxTabsTreeDialog*>(s)) {
                najdi(t->StromCtrl(), stranka);
                if (t->Objekty().count(const_cast<CVyxObj*>(objekt)))
                    m_Nalezy.push_back(stranka + ", its roots");
            }
            if (auto* c = dynamic_cast<CVxcDlgChr*>(s))
                najdi(c->SeznamCtrl(), stranka + ", the casings");
            if (auto* x = dynamic_cast<CVxcDlgXisEx*>(s)) {
                najdi(x->UzlyCtrl(), stranka + ", the nodes");
                if (x->AktualniSit() == objekt)
                    m_Nalezy.push_back(stranka + ", its network");
                if (QTreeWidget* u = x->Useky())
                    for (int r = 0; r < u->topLevelItemCount(); ++r)
                        if (static_cast<const CVyxObj*>(CVxcDlgXisEx::UsekRadku(u->topLevelItem(r))) == objekt)
                            m_Nalezy.push_back(stranka + ", the segments");
            }
        }
    }

    // What still held an object at its end ("page 2" ...), one entry a place.
    const std::vector<std::string>& Nalezy() const { return m_Nalezy; }
    std::size_t Zaniklych() const { return m_nZaniklych; }
    std::string Text() const
    {
        std::string t;
        for (const std::string& n : m_Nalezy)
            t += n + "; ";
        return t;
    }

private:
    CVxcDlgMain& m_Dialog;
    std::vector<std::string> m_Nalezy;
    std::size_t m_nZaniklych = 0;
};

} // namespace hlavnitest
