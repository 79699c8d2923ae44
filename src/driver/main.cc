// velta <INFILE >OUTFILE [options]: a per-command summary of an activity log.
#include "driver/report_run.h"
#include "run_end/run_end.h"
#include "textio/system_io.h"
#include "textio/text_stream.h"

int main(int argc, char** argv) {
  velta::OpenStandardStreams();
  velta::SetInterruptEnd(velta::EndOnInterrupt);
  velta::RunReport(argc, argv);
}
