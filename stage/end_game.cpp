// The end of every game: "Perfect!!" with the enlarged picture and the unlocks, or "Game Over".
#include "stage/stage.h"

namespace porukami {

void Stage::End_Game(const Control& source) {
    timer_.set_enabled(false);
    rec.Stage_State = 0;
    rec.Mode_No = 0;  // no drag outlives its game
    Set_Idle_Buttons();
    if (rec.Hit_Count == rec.Round_Max) {
        Label_Stage.text = "Perfect!!";
        const double BW = rec.Area_Width - 69;
        const double BH = rec.Area_Height - 64;
        const double W = source.width;
        const double H = source.height;
        double FW = BW, FH = BH;
        if ((W / H) * BH < BW) {
            FW = round_half_even((W / H) * BH);
        } else {
            FH = round_half_even((H / W) * BW);
        }
        rec.Pos_X = to_whole(FW);
        rec.Pos_Y = to_whole(FH);
        Image_Ending.set_picture(source.picture);
        Image_Ending.move((rec.Area_Width - 5 - FW) / 2, (rec.Area_Height - FH) / 2 + Base_Command.height, FW, FH);
        Image_Ending.visible = true;
        if (rec.Level_No == 2) {
            Command_Level[3].visible = true;
        } else if (rec.Level_No == 3) {
            Command_Level[3].visible = false;
            Command_Level[4].visible = true;
        }
    } else {
        Label_Stage.text = "Game Over";
    }
    Label_Stage.visible = true;
}

}  // namespace porukami
