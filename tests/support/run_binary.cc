#include "support/run_binary.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velta::testing {

namespace {

int AnonymousFile(const char* name, const std::string& contents) {
  int fd = memfd_create(name, 0);
  if (fd < 0) std::abort();
  std::size_t done = 0;
  while (done < contents.size()) {
    ssize_t put = write(fd, contents.data() + done, contents.size() - done);
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string ReadAll(int fd) {
  std::string contents;
  lseek(fd, 0, SEEK_SET);
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) contents.append(chunk, got);
  close(fd);
  return contents;
}

}  // namespace

RunResult RunVelta(const RunSpec& run) {
  int in = AnonymousFile("stdin", run.input);
  int out = AnonymousFile("stdout", "");
  int err = AnonymousFile("stderr", "");
  pid_t child = fork();
  if (child == 0) {
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    close(in);
    close(out);
    close(err);
    if (run.inChild) run.inChild();
    std::vector<char*> argv = {const_cast<char*>(VELTA_BINARY)};
    for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(VELTA_BINARY, argv.data());
    _exit(127);
  }
  close(in);
  int status = 0;
  waitpid(child, &status, 0);
  RunResult result;
  result.out = ReadAll(out);
  result.console = ReadAll(err);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "the report ends with a line end";
  return lines;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

}  // namespace velta::testing
