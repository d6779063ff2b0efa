// The default-slopes dialog (dialog 137, "Defaultní spády sítí"): for each network kind a
// minimum slope (‰) and a minimum cover (m), each with a spin button. A form only: no data
// exchange and no handlers; OK and Cancel close it. Nothing in the program opens it yet.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

class CVxcDlgSpady : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 137 };
    // The slopes run from 0 to 100 ‰ in steps of 2, the covers from 0 to 5 m in steps of 0.2.
    static constexpr double MAX_SPAD = 100.0;
    static constexpr double KROK_SPADU = 2.0;
    static constexpr double MAX_KRYTI = 5.0;
    static constexpr double KROK_KRYTI = 0.2;

    explicit CVxcDlgSpady(QWidget* rodic);
    ~CVxcDlgSpady() override;
};
