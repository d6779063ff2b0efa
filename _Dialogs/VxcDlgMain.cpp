// Skeleton, being written.
#include "_Dialogs/VxcDlgMain.h"

#include "_Controls/CVyxTabCtrl.h"
#include "_Base/VyxGlobals.h"
#include "_Spolecny/Dialogs/VyxIkony.h"
#include "_Spolecny/Dialogs/TreeListWidget/TreeListWidget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

CVxcDlgMain::CVxcDlgMain() : CVxAcDialog(IDD, nullptr, std::wstring(), IKONA_VYXCUT, IDC_NAPOVEDA) {}
CVxcDlgMain::~CVxcDlgMain() = default;
int CVxcDlgMain::DoModal() { m_bModalni = true; return runModal(); }
bool CVxcDlgMain::JeViditelny() const { return isVisible(); }
void CVxcDlgMain::NastavStavUlozeni(bool) {}
void CVxcDlgMain::NastavTextStavu(const std::wstring&) {}
void CVxcDlgMain::ProgressBar() {}
void CVxcDlgMain::NastavKrokProgresu(int32_t) {}
void CVxcDlgMain::KrokProgresu() {}
int32_t CVxcDlgMain::PoziceProgresu() const { return 0; }
void CVxcDlgMain::DestroyProgressBar() {}
void CVxcDlgMain::NastavAktualniObjekty(CVyxObj*, CVyxObj*) {}
void CVxcDlgMain::ProjektResetovan() {}
void CVxcDlgMain::VymazStromy() {}
void CVxcDlgMain::ModelZmenen(int32_t) {}
bool CVxcDlgMain::ZadejJmeno(std::wstring&, const std::wstring&, const std::wstring&, const std::wstring&, bool&) { return false; }
bool CVxcDlgMain::VyberMaterial(CVyxSezMaterialu&, uint32_t, uint32_t, CVyxMaterial*&) { return false; }
void CVxcDlgMain::GoToEditor(QWidget*) {}
void CVxcDlgMain::ReturnFromEditor(int, bool) {}
bool CVxcDlgMain::ZeptejSeNaUlozeni() { return true; }
void CVxcDlgMain::Zavri() {}
void CVxcDlgMain::HelpProStranku(const QWidget*) {}
void CVxcDlgMain::NaplnStrom() {}
void CVxcDlgMain::NastavAktualniObjekt(CVyxObj*, bool) {}
bool CVxcDlgMain::NajdiPolozku(const CVyxObj*, unsigned&) const { return false; }
void CVxcDlgMain::NastavFiltr(uint32_t, bool) {}
bool CVxcDlgMain::UpravSit(CVyxSit*) { return false; }
std::wstring CVxcDlgMain::TextPanelu(int) const { return {}; }
bool CVxcDlgMain::JeCasovacUkladani() const { return false; }
ui::Result CVxcDlgMain::onMessage(unsigned m, ui::WParam w, ui::LParam l) { return CVxAcDialog::onMessage(m, w, l); }
bool CVxcDlgMain::initDialog() { return CVxAcDialog::initDialog(); }
void CVxcDlgMain::exchangeData(ui::DataExchange&) {}
void CVxcDlgMain::onOk() { CVxAcDialog::onOk(); }
void CVxcDlgMain::onCancel() { CVxAcDialog::onCancel(); }
void CVxcDlgMain::closeEvent(QCloseEvent* e) { CVxAcDialog::closeEvent(e); }
void CVxcDlgMain::keyPressEvent(QKeyEvent* e) { CVxAcDialog::keyPressEvent(e); }
void CVxcDlgMain::resizeEvent(QResizeEvent* e) { CVxAcDialog::resizeEvent(e); }
void CVxcDlgMain::showEvent(QShowEvent* e) { CVxAcDialog::showEvent(e); }
treelist::Rect CVxcDlgMain::ControlScreenRect(unsigned) { return {}; }
treelist::Point CVxcDlgMain::ClientOriginOnScreen() { return {}; }
treelist::TreeListClassRegistry& CVxcDlgMain::Classes() { return *m_pTridy; }
treelist::WindowHandle CVxcDlgMain::CreateControl(const wchar_t*, treelist::Dword, treelist::Dword, const treelist::Rect&, unsigned) { return 0; }
void CVxcDlgMain::DestroyControl(treelist::WindowHandle) {}
treelist::LResult CVxcDlgMain::Send(treelist::WindowHandle, unsigned, treelist::WParam, treelist::LParam) { return 0; }
bool CVxcDlgMain::OtevriVyberTrasy(const std::vector<CVyxTrasa*>&, CVyxSit*, CVyxTrasa*&) { return false; }

void RunMainDialog() {}
