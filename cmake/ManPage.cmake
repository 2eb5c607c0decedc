# Writes a manual page (troff) from a program's own help texts, so the page says what
# --help says and is never a second copy kept by hand: the program's --help, then the
# --help of each of its subcommands.
#   cmake -DPROGRAM=path -DNAME=ddinspect -DVERSION=1.2.3 -DOUTPUT=ddinspect.1 -P ManPage.cmake

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status})")
endif()

# troff takes a line that starts with '.' or '\'' as a request, and '\' as an escape.
function(as_troff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The help ends with sections under the headings "Exit status:", "Environment:" and
# "Files:"; each becomes a section of the page, after the description.
set(headings "Exit status" "Environment" "Files")
set(sections "")
foreach(heading IN LISTS headings)
  string(FIND "${help}" "\n${heading}:\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} --help has no \"${heading}:\" section")
  endif()
  list(APPEND sections "${at}")
endforeach()
list(GET sections 0 first)
string(SUBSTRING "${help}" 0 ${first} description)
string(LENGTH "${help}" end)
list(APPEND sections ${end})
set(extra "")
foreach(index 0 1 2)
  list(GET sections ${index} from)
  math(EXPR next "${index} + 1")
  list(GET sections ${next} to)
  math(EXPR length "${to} - ${from}")
  string(SUBSTRING "${help}" ${from} ${length} text)
  string(REGEX REPLACE "^\n([^\n]*):\n" "" text "${text}")
  list(GET headings ${index} heading)
  string(TOUPPER "${heading}" heading)
  as_troff("${text}" text)
  string(APPEND extra ".SH ${heading}\n.nf\n${text}\n.fi\n")
endforeach()

string(TOUPPER "${NAME}" title)
string(REGEX MATCH "^[^\n]*" summary "${help}")
string(REPLACE " - " " \\- " summary "${summary}")
as_troff("${description}" body)
set(page ".TH ${title} 1 \"\" \"${NAME} ${VERSION}\" \"User Commands\"
.SH NAME
${summary}
.SH DESCRIPTION
.nf
${body}
.fi
")

# Subcommands are listed after "Subcommands:", one per line, indented by two blanks.
string(FIND "${help}" "\nSubcommands:\n" at)
if(NOT at EQUAL -1)
  string(SUBSTRING "${help}" ${at} -1 listing)
  string(REGEX MATCHALL "\n  [a-z][a-z-]*" names "${listing}")
  string(APPEND page ".SH COMMANDS\n")
  foreach(name ${names})
    string(STRIP "${name}" name)
    execute_process(COMMAND ${PROGRAM} ${name} --help OUTPUT_VARIABLE sub RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} ${name} --help failed (${status})")
    endif()
    as_troff("${sub}" sub)
    string(APPEND page ".SS ${name}\n.nf\n${sub}\n.fi\n")
  endforeach()
endif()
string(APPEND page "${extra}")
file(WRITE ${OUTPUT} "${page}")
