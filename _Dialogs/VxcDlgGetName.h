// The break-point name dialog (dialog 136): asks for the own name of a break
// point that a route operation has just added, offering its automatic name. OK: the name
// in the edit is to be used; "Číslovat automaticky" (IDCANCEL, also Esc): the automatic
// name stays. In both cases the do-not-ask check box is read into m_nNeptat.
#pragma once

#include "_Spolecny/Dialogs/VxAcDialog.h"

#include <string>

class CVxcDlgGetName : public CVxAcDialog {
    Q_OBJECT
public:
    enum { IDD = 136 };
    enum : int { IDC_POPISEK = 1739, IDC_JMENO = 1962, IDC_NEPTAT = 1913 };

    static constexpr const wchar_t* TEXT_POPISKU = L"Zadej vlastní jméno lomového bodu";
    static constexpr const wchar_t* TEXT_ZASKRTNUTI = L"U tohoto projektu se již neptat";
    static constexpr const wchar_t* TEXT_TITULKU = L"Jméno přidaného lomového bodu:";

    // jmeno: the automatic name the edit starts with; the three texts replace the
    // template's label 1739, check box 1913 and caption.
    explicit CVxcDlgGetName(const std::wstring& jmeno, const std::wstring& textPopisku = TEXT_POPISKU,
                            const std::wstring& textZaskrtnuti = TEXT_ZASKRTNUTI,
                            const std::wstring& textTitulku = TEXT_TITULKU, QWidget* rodic = nullptr);
    ~CVxcDlgGetName() override;

    // The dialog as the main dialog's seam runs it (CVyxHlavniDialog::ZadejJmeno), its
    // texts in the seam's order: the seam's first text is the label 1739 (the model passes
    // "Zadej vlastní jméno lomového bodu"), the second the window caption ("Jméno
    // přidaného lomového bodu:"), the third the check box. True (OK) with the edit's text
    // in jmeno; false leaves jmeno as given. zaskrtnuto gets the check box in both cases.
    static bool Zadej(QWidget* rodic, std::wstring& jmeno, const std::wstring& textPopisku,
                      const std::wstring& textTitulku, const std::wstring& textZaskrtnuti, bool& zaskrtnuto);

    std::wstring m_strJmeno;
    int m_nNeptat = 0;

    const std::wstring& Jmeno() const { return m_strJmeno; }
    bool Neptat() const { return m_nNeptat != 0; }

protected:
    bool initDialog() override;
    void exchangeData(ui::DataExchange& dx) override;
    // OK: a name the routes page would refuse as a break name is refused with its box.
    void onOk() override;
    // "Číslovat automaticky": the typed name is dropped, the check box is kept.
    void onCancel() override;
    void showEvent(QShowEvent* event) override;

private:
    std::wstring m_strPopisek;
    std::wstring m_strZaskrtnuti;
    std::wstring m_strTitulek;
};
