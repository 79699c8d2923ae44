# cmake -DGROFF=groff -DPAGE=velta.1 -DTEXT=velta.txt -P render_man_page.cmake
# The manual page as plain text for Windows readers: no escape sequences, no
# overstriking, Latin-1 (the bytes of Windows-1252 for these characters) and
# CR LF line ends.
execute_process(COMMAND ${GROFF} -t -man -Tlatin1 -P-c -P-b -P-o -P-u ${PAGE}
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
