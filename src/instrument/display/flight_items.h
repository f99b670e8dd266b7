// The flight instrument items: altitude (item 0), airspeed (1), vertical
// speed (2), speed band (14), attitude (15), rate of turn (16), slip (17) and
// compass/heading (18). Each has a static routine, run by the full redraw,
// which draws the fixed parts and registers the update routine, and an update
// routine that redraws only what changed since its last call.
#pragma once

#include <cstdint>

namespace kelva {

// Item numbers of the flight instruments.
enum FlightItemNumber : int {
  kItemAltitude = 0,
  kItemAirspeed = 1,
  kItemClimb = 2,
  kItemSpeedBand = 14,
  kItemAttitude = 15,
  kItemTurn = 16,
  kItemSlip = 17,
  kItemCompass = 18,
};

// What each item last drew. The reset values are values no measurement takes,
// so the first update after a full redraw draws everything; the dial hands,
// chevrons and markers are erased by redrawing their last position with the
// pen off, so these values must always describe what is on the screen.
struct FlightItemsState {
  // Altitude indicator.
  int32_t LastAltitude = 0xFFFFF;
  uint8_t LastAltHandFine = 255;
  uint8_t LastAltHandCoarse = 255;
  int32_t LastAltTapeBase = 0xFFF;
  uint8_t LastAltTapeOffset = 255;
  // Air speed indicator.
  uint16_t LastAirspeed = 0xFFF;
  uint8_t LastAsiHand = 255;
  int32_t LastAsiTapeBase = 0xFFF;
  uint8_t LastAsiTapeOffset = 255;
  // Vertical speed indicator.
  uint32_t LastClimbRate = 0x7FFF;
  uint8_t LastVsiNeedle = 255;
  uint8_t VsiSegments = 0;     // chevrons currently drawn (one direction)
  uint8_t VsiWasClimbing = 0;  // direction of the chevrons and digits on screen
  // Speed band; -1 = no marker drawn.
  int32_t LastBandSpeed = -1;
  // Attitude indicator.
  int32_t LastPitch = 0xFFF;
  int32_t LastRoll = 0xFFF;
  uint8_t HorizonState = 0;  // 0 not yet drawn, 1 "No IMU" shown, 2 live
  // Rate of turn indicator.
  int32_t LastTurn = 0xFFF;
  // Slip indicator; 255 = no ball on the screen.
  int32_t LastSlip = 255;
  // Compass/heading.
  int32_t LastHeading = 0xFFF;
  int32_t LastCardHeading = 0xFFF;

  // Not drawn state: the slip zero point ("Set Slip zero", working memory
  // only) and the origin of the rate of turn (below 2: derived from the bank).
  int8_t SlipOffset = 0;
  uint8_t TurnSource = 0;
};
extern FlightItemsState FlightItems;

// Program start: everything, including the slip zero and the turn source.
void ResetFlightItems();
// The full redraw's reset of the last-drawn values.
void ResetFlightItemsDrawnState();

void DrawAltitudeStatic();
void DrawAirspeedStatic();
void DrawClimbStatic();
void DrawSpeedBandStatic();
void DrawAttitudeStatic();
void DrawTurnStatic();
void DrawSlipStatic();
void DrawCompassStatic();

void UpdateAltitude();
void UpdateAirspeed();
void UpdateClimb();
void UpdateSpeedBand();
void UpdateAttitude();
void UpdateTurn();
void UpdateSlip();
void UpdateCompass();

// The fixed aircraft symbol over the attitude picture, its item's top left
// corner at (x, y); drawn with XOR so it stays visible over sky and ground.
void DrawAttitudeSymbol(uint16_t x, uint8_t y);
// The symbol at the attitude item's place, when the item is on this page:
// it follows every copy of the attitude picture to the screen.
void Button14Click();

// Shared drawing of the flight items, relative to the placement that
// LoadItemLocation left in Layout.
// Bresenham circle of PlotPixel points.
void DrawCircle(int cx, int cy, int r);
// The three rings of a round dial (radius 44, 43 and the 5-pixel hub).
void DrawDialRings();
// A dial hand at pos x 4 degrees (pos 255: none); divisor 8 long, 12 short.
void DrawDialHand(uint8_t pos, int divisor);
// The vertical speed needle at p x 4 degrees, 0 degrees pointing right.
void DrawClimbNeedle(uint8_t p);
// A relative polyline from the graphics cursor: (dx, dy) pairs ended by
// dx = -128.
void DrawPolyline(const int8_t* moves);
// The scrolling scale of the altitude (item 0) or airspeed (item 1) tape.
void DrawTape(uint8_t column, uint8_t y, int item);
// The artificial horizon in the mini bitmap, copied to the item's place.
void DrawHorizon(int32_t roll, int32_t pitch);
// The rate of turn marker at m pixels from the centre (-35..35).
void DrawTurnMarker(int32_t m);
// The fixed graphics (outline, frame, scale, dial face) of flight item
// `item` at the placement in Layout, drawn again over whatever a moving part
// erased; nothing for items without any.
void DrawFlightItemFace(int item);

}  // namespace kelva
