// The end of the process with the client built as the program builds it:
// after the program's own shutdown the globals' tear-down runs without fault,
// and an exit() while the client runs (from inside a frame, as a library
// that gives up calls it) leaves the globals alone.

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "client/main/client_program.h"
#include "client/main/main_window.h"
#include "platform/fs/fs.h"
#include "platform/process/exit_guard.h"
#include "tests/client/main/main_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/temp_folder.h"

using namespace main_test;

namespace {

class ProgramExit : public MainWindowTest {
 protected:
  ProgramExit() {
    WriteServerSettings(test_support::UnusedLoopbackPort());
    plat::fs::SetRoot(game.path());
  }
  // The program's objects with the engine up and frames drawn.
  TClientProgram* Run(TClientProgram* program) {
    program->CreateMainWindow();
    program->MainWindow()->Window().Show();
    for (int i = 0; i < 2000 && !program->MainWindow()->DrawCanvas; ++i) app.ProcessMessages();
    if (!program->MainWindow()->DrawCanvas) _exit(2);
    for (int i = 0; i < 20; ++i) app.ProcessMessages();
    return program;
  }
};

TEST_F(ProgramExit, AfterTheProgramsShutdownTheGlobalsAreTornDownWithoutFault) {
  EXPECT_EXIT(
      {
        plat::process::ExitGuard guard;
        delete Run(new TClientProgram(game.path()));
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST_F(ProgramExit, AnExitWhileTheClientRunsEndsWithItsStatusAndLeavesTheGlobals) {
  EXPECT_EXIT(
      {
        // A global made before main, whose tear-down would come too early.
        static struct Global {
          ~Global() { _exit(4); }
        } global;
        plat::process::ExitGuard guard;  // as the program's main holds it
        // Never freed: exit() leaves the running program's stack as it is.
        static TClientProgram* program = Run(new TClientProgram(game.path()));
        (void)program;
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

// The program's own run, as main makes it: an exit() from inside it (here
// from the window system's event queue, when the first window shows) ends
// the process with its status and leaves the globals alone.
TEST(ProgramRun, AnExitFromInsideTheRunLeavesTheGlobals) {
  TempFolder game;
  std::filesystem::create_directories(game.path() / "Data");
  EXPECT_EXIT(
      {
        static struct Global {
          ~Global() { _exit(4); }
        } global;
        SDL_AddEventWatch(
            [](void*, SDL_Event* e) -> int {
              if (e->type == SDL_WINDOWEVENT) std::exit(3);
              return 1;
            },
            nullptr);
        RunClientProgram(game.path());
        _exit(5);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
