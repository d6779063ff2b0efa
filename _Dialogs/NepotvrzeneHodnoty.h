// Number edits whose value reaches the dialog only when the user leaves the edit: a text set
// without leaving it (a script line sets the text alone) is committed on OK as leaving the
// edit would commit it.
#pragma once

#include "_Spolecny/Dialogs/CVyxEditCtrl.h"

#include "ui/Dialog.h"

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

class NepotvrzeneHodnoty {
public:
    // What the dialog itself wrote into the edits.
    void Zapamatuj(const ui::Dialog& d, std::initializer_list<int> ids)
    {
        for (int id : ids)
            if (auto* e = d.control<CDoubleEdit>(id))
                m_Texty[id] = e->text();
    }
    // Whether the edit shows what the dialog itself wrote into it, not typed over (the same
    // text typed again counts as typed).
    bool JakoZapsano(const ui::Dialog& d, int id) const
    {
        auto* e = d.control<CDoubleEdit>(id);
        auto it = m_Texty.find(id);
        return e && !e->isModified() && it != m_Texty.end() && it->second == e->text();
    }
    // Commits, in the given order, every enabled edit whose text differs from what the
    // dialog wrote. False when a text is no number or the dialog refused a value (now, or as
    // the OK took the focus from the edit): that edit shows its value again with its
    // balloon, and the dialog must not go on.
    bool Potvrd(ui::Dialog& d, std::initializer_list<int> ids)
    {
        // Read first: a commit may rewrite the other edits.
        std::vector<std::pair<CDoubleEdit*, double>> zmenene;
        for (int id : ids) {
            auto* e = d.control<CDoubleEdit>(id);
            if (!e || !e->isEnabled())
                continue;
            if (e->Odmitnuta()) {
                e->ZapomenOdmitnuti();
                return false;
            }
            auto it = m_Texty.find(id);
            if (it != m_Texty.end() && it->second == e->text())
                continue;
            double v = 0;
            e->CheckText();
            if (!e->GetValue(v)) {
                e->OdmitniHodnotu();
                e->ZapomenOdmitnuti(); // this OK was the one refused
                return false;
            }
            zmenene.emplace_back(e, v);
        }
        for (auto& [e, v] : zmenene)
            if (!e->OdesliHodnotu(v, &d)) {
                e->ZapomenOdmitnuti();
                return false;
            }
        return true;
    }

private:
    std::map<int, QString> m_Texty;
};
