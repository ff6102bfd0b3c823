#pragma once
/* What kind of failure a platform service's last error is, as its ...LastErrorKind() entry
   answers for the calling thread's last failing call. C, for the services' C surfaces. */

enum {
    VELA_SERVICE_FAILED = 0,      /* the call failed: a device, a port, an argument */
    VELA_SERVICE_BAD_SETTING = 1  /* a platform setting (VELA_*, XDG_RUNTIME_DIR) or the virtual
                                     board it names cannot be used; the text names the variable */
};
