// A GUI program made only of an application object: the framework's entry
// point must find it, run InitInstance, and end with ExitInstance's result
// when InitInstance returns FALSE.
#include "framework/Framework.h"

#define ID_PROBE_HELP 0xE146

class CProbeApp : public CWinApp
{
public:
    CProbeApp() : CWinApp(nullptr) {}

    BOOL InitInstance() override
    {
        // 1: the instance is set; 2: the command map reaches the help handler.
        m_result = 0;
        if (m_hInstance == ::GetModuleHandleA(nullptr))
            m_result |= 1;
        if (OnCmdMsg(ID_PROBE_HELP, 0))
            m_result |= 2;
        if (m_appName == "framework_app_probe")
            m_result |= 4;
        return FALSE;
    }
    int ExitInstance() override { return 100 + m_result; }

private:
    int m_result = 0;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeApp, CWinApp)
    ON_COMMAND(ID_PROBE_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

CProbeApp theApp;
