/*
 * Supplies the always-granting permission object where no system question is needed.
 */
#include "voice/mic_permission.h"

std::unique_ptr<MicPermission> MicPermission::system() {
    return std::make_unique<GrantedMicPermission>();
}
