#pragma once

class CConnectedCameras;
class CDeviceNames;
class CHttpState;
class CPeerPolicy;
class CPhotoRoad;

// What the camera sessions touch: the cameras' stored names and flags, where the photo service
// is, the registry of connected cameras, the photo road of a screen push, and the service's
// allow-list, which lists exactly the cameras of the latest search.
struct SDevicePieces
{
    CDeviceNames& names;
    const CHttpState& http;
    CConnectedCameras& cameras;
    CPhotoRoad& road;
    CPeerPolicy& peers;
};
