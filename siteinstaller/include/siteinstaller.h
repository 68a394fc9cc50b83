#pragma once
// The web-site set-up library: registers the system's web site with the web server and removes it.
//
// The web server is lighttpd. A site is one configuration file, "kelm-site-<name>.conf", in the
// folder that the environment setting KELM_LIGHTTPD_CONF_DIR names; the server's main
// configuration includes that folder ("include \"<folder>/*.conf\"") and sees the change at its
// next start. The file maps the URL "/<name>/" to the site's directory and runs the CGI programs of
// "/<name>/cgi-bin/". It is written under a temporary name and renamed, so the server never reads
// half a file.
//
// Registering a server filter is not done: lighttpd loads only its own modules, by name, and no
// filter is part of this system.
//
// The functions are exported by name with C linkage, take narrow texts and answer:
//   0              done
//   -2             InstallFilter, always (nothing is changed)
//   negative errno the folder of KELM_LIGHTTPD_CONF_DIR cannot be opened (unset: -ENOENT), or the
//                  site's file is missing when it is to be removed
//   -98            any other failure, among them a name or directory refused as below (nothing is
//                  written then)
// A name is 1 to 64 letters, digits, "-" or "_"; the directory an existing absolute one without
// quotes, backslashes or control characters (both are written into the server's configuration).

#define KELM_SITEINSTALLER_EXPORT __attribute__((visibility("default")))

extern "C" {

KELM_SITEINSTALLER_EXPORT int InstallFilter(const char* filterPath);
KELM_SITEINSTALLER_EXPORT int InstallWebsite(const char* name, const char* directory);
KELM_SITEINSTALLER_EXPORT int RemoveWebsite(const char* name);
}
