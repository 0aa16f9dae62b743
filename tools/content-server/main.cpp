// quillora-content-server: the reference content server as a program (see --help).

#include <csignal>
#include <cstdio>
#include <iostream>

#include "tools/content-server/command_line.h"
#include "tools/content-server/content_server.h"

int main(int argc, char** argv) {
  using namespace quillora::content_server;
  CommandLine command = ParseCommandLine(argc, argv);
  if (command.help) {
    std::cout << UsageText();
    return 0;
  }
  if (command.version) {
    std::cout << VersionText() << "\n";
    return 0;
  }
  if (!command.error.empty()) {
    std::cerr << "quillora-content-server: " << command.error << "\n"
              << "run with --help for usage\n";
    return 2;
  }
  if (!command.quiet) {
    command.options.log = [](std::string_view line) {
      std::cerr << line << "\n";  // one whole line per request; std::cerr is unbuffered
    };
  }

  // SIGINT and SIGTERM are taken by sigwait below, so they are blocked before the server
  // threads exist (threads inherit the mask).
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  const std::string root = command.options.root;
  ContentServer server(std::move(command.options));
  std::string error;
  if (!server.Start(&error)) {
    std::cerr << "quillora-content-server: " << error << "\n";
    return 1;
  }
  std::cout << "quillora-content-server: serving " << root << " on " << server.BaseUrl()
            << std::endl;

  int received = 0;
  sigwait(&stopSignals, &received);
  server.Stop();
  return 0;
}
