#pragma once
// The splash: shows the version and what the start-up is doing, loads the local store,
// starts the hourly USD/CNY rate, waits a minimum time, then hands over to the main frame
// (shown maximised) and starts the update check; the activity banner is asked for once it
// has gone.
//
// Timeline on the loop's clock: loading starts 500 ms after the window initialised and the
// splash finishes no earlier than 2000 ms after that. A load that runs past 10 s is
// reported and tried once more, with nothing deleted. Database files that are damaged or
// cannot be opened at all (unreadable whatever happens) are moved aside with their journals
// and named in the splash, and only their tables are read again; the other files
// (remembered logins, templates) stay. One that cannot be moved is named as one in which
// nothing of the run can be kept.
// A database file another program holds (a backup or sync tool, a reader in the middle of its
// transaction too) is waited for on the loop's clock, at most kBusyWaitMs for all of them
// together, while the splash names it; then the start goes on without it, saying that nothing
// of it is read or kept in this run, and the windows never block in a database wait
// meanwhile. A file taken between that look and its load (a lock that comes and goes) is
// waited for and read again the same way, within the same wait.
// A second failure says so and ends the program. Waiting for the main frame stops after
// 30 s with a message; closing the splash before the main frame was shown quits.
//
// Ownership: made with `new` by create(); deletes itself after its final message.
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"

class CGifUI;

namespace Velmor {
namespace TASK {
class InitialTask;
}
}  // namespace Velmor

class SplashScreenWnd : public OWindowImplBase {
public:
    static constexpr unsigned kStartDelayMs = 500;
    static constexpr unsigned kMinimumMs = 2000;
    static constexpr unsigned kShowPollMs = 10;
    static constexpr unsigned kMainFramePatienceMs = 30000;
    // How long the notice of damaged files set aside (or left) stands before the start goes on.
    static constexpr unsigned kNoticeMs = 2000;
    static constexpr unsigned kGiveUpMs = 3000;
    // How often a file held by another program is looked at again, and how long the start
    // waits for such files before it goes on without them.
    static constexpr unsigned kBusyPollMs = 100;
    static constexpr unsigned kBusyWaitMs = 5000;

    // The new splash, created and centred (shown by the caller); null when it could not be made.
    static SplashScreenWnd* create();
    // The splash while one exists.
    static SplashScreenWnd* current();

    // Each text the splash shows is also printed on stdout (the program's run from a terminal).
    static void setEchoToConsole(bool echo);
    // With nobody to close it (no screen), the splash closes itself 3 s after saying that it
    // cannot go on (no main frame, or one that never became ready).
    static void setCloseWhenStuck(bool close);

    std::wstring getInfoText() const;
    // The line under it: the copies kept of damaged files, else empty.
    std::wstring getDetailText() const;
    std::wstring getVersionText() const;
    bool isMainFrameShown() const { return mainShown; }

protected:
    ~SplashScreenWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VelmorSplashScreenWnd"; }
    CDuiString GetSkinFile() override { return L"splash_screen.xml"; }
    void InitWindow() override;

private:
    SplashScreenWnd();

    void startLoading();
    // Starts the load once no data file is held by another program, or without the held ones
    // once the wait is over.
    void waitForDataFiles();
    void runInitialTask(std::vector<std::string> onlyFiles);
    // Tables of these files met a lock while they were read: wait for the files, then read
    // them again.
    void waitToReadAgain(const std::vector<std::string>& files);
    void onInitialTaskEnded(const std::shared_ptr<Velmor::TASK::InitialTask>& task);
    // Moves damaged files aside, says so, and reads the ones moved afresh.
    void setAside(const std::vector<std::string>& damaged);
    void giveUp();
    // The data is in (or the start goes on without what could not be read).
    void dataReady();
    // The same, once the splash's notice has been shown long enough to read.
    void dataReadyAfterNotice();
    void onMinimumTimeElapsed();
    void tryFinish();
    void showMainWhenReady();
    void setInfo(const std::wstring& text);
    void setDetail(const std::wstring& text);
    void stuck(const std::wstring& text);
    void stopLoadingImage();

    CControlUI* version = nullptr;
    CControlUI* info = nullptr;
    CControlUI* detail = nullptr;
    CGifUI* loadingImage = nullptr;
    bool minimumTimeElapsed = false;
    bool dataLoaded = false;
    bool mainShown = false;
    int retryCount = 0;
    unsigned waitedForMainMs = 0;
    unsigned waitedForFilesMs = 0;
    // The files held by another program that this run neither reads nor writes.
    std::vector<std::string> filesInUse;
    // The files a second look waits for (their load met a lock); empty for the first look.
    std::vector<std::string> filesToRead;
    std::shared_ptr<Velmor::TASK::InitialTask> loading;
    Velmor::OS::Subscription loadEnded;
};
