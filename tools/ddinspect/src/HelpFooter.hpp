/*
 * Holds the text printed after the options in `ddinspect --help`. It covers what exit statuses 0,
 * 1 and 2 each cover, the environment variables that decide where registration records are
 * searched and where register writes, and the files that are read. Each heading sits at column 0,
 * ends in a colon and has its lines indented beneath, which is the shape the header comment says
 * becomes a manual page section.
 */
#pragma once
// The end of `ddinspect --help`: exit status, environment and files. The manual page is made
// from the help (cmake/ManPage.cmake), where each heading below becomes a section of its own.

namespace ddinspect {

// inline constexpr lets every file that includes this header share one definition without a
// separate source file.
inline constexpr const char* kHelpFooter =
    "Exit status:\n"
    "  0  done: a write the device set to its nearest value, a scan that found no device\n"
    "     (the count is on stderr), a method run that completed or ended aborted, watch\n"
    "     ended by Ctrl-C or --count, serve stopped by Ctrl-C or SIGTERM, --help, --version\n"
    "  1  a failure: the component or the host reported an error; the device could not be\n"
    "     reached, is not the described one (without --universal-only) or refused a read or\n"
    "     a write; a method run failed; serve could not listen (the reason is named)\n"
    "  2  a mistake on the command line, found before anything but command 0 is sent: an\n"
    "     unknown command or option, a malformed --device URL or --set, a name that is no\n"
    "     variable, a value the variable does not take (nothing was sent), text that is no\n"
    "     telegram (decode)\n"
    "\n"
    "Environment:\n"
    "  DD_COMPONENT_REGISTRY  the folder of registration records: searched first, and where\n"
    "                         register writes\n"
    "  XDG_DATA_HOME          the per-user records are in $XDG_DATA_HOME/dd-components\n"
    "                         (default ~/.local/share/dd-components)\n"
    "  XDG_DATA_DIRS          system folders whose dd-components hold installed records\n"
    "                         (default /usr/local/share:/usr/share)\n"
    "\n"
    "Files:\n"
    "  ZELQRN_V11980101.component  the component's registration record, in the folders\n"
    "                         above; the first found wins (info says which)\n"
    "  --token-file FILE      serve's access token, the file's first line\n";

}  // namespace ddinspect
