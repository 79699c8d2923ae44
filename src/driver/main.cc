// velta <INFILE >OUTFILE [options]: a per-command summary of an activity log.
#include "driver/report_run.h"
#include "textio/text_stream.h"

int main(int argc, char** argv) {
  velta::OpenStandardStreams();
  static velta::RunState run;
  velta::RunReport(run, argc, argv);
}
